#include "logic/file_uri.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace sf9::logic {

std::string file_uri(const std::string& path) {
  if (!std::filesystem::path(path).is_absolute())
    throw std::invalid_argument("relative path can't be expressed as a file URI");
  std::string slashed = path;
  std::string prefix = "file://";
#ifdef _WIN32
  for (char& c : slashed)
    if (c == '\\') c = '/';
  prefix = "file:///";
  std::string drive;
  if (slashed.size() >= 2 && slashed[1] == ':') {
    drive = slashed.substr(0, 2);
    slashed.erase(0, 2);
  }
  prefix += drive;
#endif
  static const char* const HEX = "0123456789ABCDEF";
  std::string out = prefix;
  for (unsigned char c : slashed) {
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
