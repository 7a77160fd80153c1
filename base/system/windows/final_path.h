#pragma once
// Where the system's open of a path arrived, in the drive or share form a
// teacher reads ("C:\...", "\\server\..."), and a path made absolute without
// touching the disk. For the files of several libraries on Windows.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace sf9::base {

inline std::optional<std::wstring> final_path_of(HANDLE file) {
  std::wstring out(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(file, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  if (n >= out.size()) {
    out.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(file, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  }
  if (n == 0 || n >= out.size()) return std::nullopt;
  out.resize(n);
  if (out.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + out.substr(8);
  if (out.rfind(L"\\\\?\\", 0) == 0) out.erase(0, 4);
  return out;
}

// GetFullPathNameW: absolute against the current folder, "/" as "\", "." and
// ".." resolved; nothing when the system refuses the path.
inline std::optional<std::wstring> full_path_of(const std::wstring& path) {
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  for (;;) {
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD n = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (n < size) {
      full.resize(n);
      return full;
    }
    size = n;
  }
}

// Letter case aside, as NTFS compares names.
inline bool same_path_text(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace sf9::base
