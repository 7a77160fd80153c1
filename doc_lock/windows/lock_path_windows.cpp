#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/system/windows/wide_text.h"
#include "base/text/pytext.h"
#include "doc_lock/doc_lock.h"
#include "doc_lock/lock_path.h"

namespace sf9::doc_lock {
using base::narrow;
using base::widen;

namespace {

// GetFullPathNameW makes the path absolute against the current folder of its
// drive, turns "/" into "\" and resolves "." , ".." and doubled separators,
// without touching the disk and without changing letter case.
std::wstring full_path(const std::string& filepath) {
  const std::wstring wide = widen(filepath.empty() ? std::string(".") : filepath);
  DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  for (;;) {
    if (size == 0) throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), filepath);
    std::wstring full(size, L'\0');
    const DWORD n = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (n < size) {
      full.resize(n);
      // A trailing separator goes, except after a drive's root ("C:\\").
      while (full.size() > 3 && full.back() == L'\\') full.pop_back();
      return full;
    }
    size = n;
  }
}

// The path the system reached when it opened `path` (links and junctions
// followed), in its usual drive or share form; nothing when it is not there.
std::optional<std::wstring> final_path(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring out(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(file, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  if (n >= out.size()) {
    out.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(file, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(file);
  if (n == 0 || n >= out.size()) return std::nullopt;
  out.resize(n);
  if (out.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + out.substr(8);
  if (out.rfind(L"\\\\?\\", 0) == 0) out.erase(0, 4);
  return out;
}

}  // namespace

DocumentKey document_key(const std::string& filepath) {
  const std::wstring full = full_path(filepath);
  if (full.find(L'\0') != std::wstring::npos) return narrow(full);
  if (const auto file = final_path(full)) return narrow(*file);
  // Not there yet: the folder the system reaches, and the name below it.
  const std::size_t sep = full.rfind(L'\\');
  if (sep != std::wstring::npos && sep + 1 < full.size()) {
    if (const auto folder = final_path(full.substr(0, sep + 1))) {
      std::wstring key = *folder;
      if (key.back() != L'\\') key += L'\\';
      return narrow(key + full.substr(sep + 1));
    }
  }
  return narrow(full);
}

// NTFS as Windows mounts it by default: "Rizal.psf9" and "RIZAL.PSF9" are one file.
bool same_name(std::string_view a, std::string_view b) { return base::py_lower(a) == base::py_lower(b); }

}  // namespace sf9::doc_lock
