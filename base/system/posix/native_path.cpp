/*
 * On POSIX, paths, file opening and environment lookups take the UTF-8 text as bytes, with no
 * conversion.
 */
#include "base/system/native_path.h"

#include <cstdlib>

namespace sf9::base {

// Names are bytes here: the text is the path.
std::filesystem::path native_path(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string utf8_text(const std::filesystem::path& path) { return path.string(); }

std::FILE* open_file(std::string_view utf8, const char* mode) { return std::fopen(std::string(utf8).c_str(), mode); }

// An unset variable gives nullopt, while one set to empty text gives an empty string.
std::optional<std::string> environment_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace sf9::base
