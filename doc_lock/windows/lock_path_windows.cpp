#include <windows.h>

#include <string>
#include <system_error>

#include "doc_lock/lock_path.h"
#include "base/system/windows/wide_text.h"

namespace sf9::doc_lock {
using base::narrow;
using base::widen;

// GetFullPathNameW makes the path absolute against the current folder of its
// drive, turns "/" into "\" and resolves "." , ".." and doubled separators,
// without touching the disk and without changing letter case.
std::string normalise(const std::string& filepath) {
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
      return narrow(full);
    }
    size = n;
  }
}

}  // namespace sf9::doc_lock
