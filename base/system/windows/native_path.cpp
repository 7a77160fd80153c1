#include "base/system/native_path.h"

#include <stdlib.h>

#include "base/system/windows/wide_text.h"

namespace sf9::base {

std::filesystem::path native_path(std::string_view utf8) { return std::filesystem::path(widen(utf8)); }

std::string utf8_text(const std::filesystem::path& path) { return narrow(path.native()); }

// "N" is this C library's word for glibc's "e".
std::FILE* open_file(std::string_view utf8, const char* mode) {
  std::wstring wide_mode;
  for (const char* m = mode; *m != '\0'; ++m) wide_mode += *m == 'e' ? L'N' : static_cast<wchar_t>(*m);
  return ::_wfopen(widen(utf8).c_str(), wide_mode.c_str());
}

// The wide environment: getenv answers in the ANSI code page.
std::optional<std::string> environment_text(const char* name) {
  const wchar_t* value = ::_wgetenv(widen(name).c_str());
  if (value == nullptr) return std::nullopt;
  return narrow(value);
}

}  // namespace sf9::base
