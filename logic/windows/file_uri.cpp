#include "logic/file_uri.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace sf9::logic {

// "C:\a b\help.html" gives "file:///C:/a%20b/help.html".
std::string file_uri(const std::string& path) {
  if (!std::filesystem::u8path(path).is_absolute())
    throw std::invalid_argument("relative path can't be expressed as a file URI");
  std::string rest = path;
  for (char& c : rest)
    if (c == '\\') c = '/';
  std::string out = "file:///";
  if (rest.size() >= 2 && rest[1] == ':') {
    out += rest.substr(0, 2);
    rest.erase(0, 2);
  }
  static const char* const HEX = "0123456789ABCDEF";
  for (unsigned char c : rest) {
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
