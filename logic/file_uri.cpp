/*
 * Percent-encodes a path byte by byte, keeping only letters, digits and "/-._~", so a space
 * becomes "%20" and the two UTF-8 bytes of "ñ" become "%C3%B1".
 */
#include "logic/file_uri.h"

#include <cctype>

namespace sf9::logic {

std::string percent_encoded_path(std::string_view path) {
  static const char* const HEX = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High nibble first, in upper-case hex.
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

}  // namespace sf9::logic
