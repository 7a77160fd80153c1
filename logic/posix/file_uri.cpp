#include "logic/file_uri.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace sf9::logic {

std::string file_uri(const std::string& path) {
  if (!std::filesystem::path(path).is_absolute())
    throw std::invalid_argument("relative path can't be expressed as a file URI");
  static const char* const HEX = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

}  // namespace sf9::logic
