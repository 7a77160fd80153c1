/*
 * Turns an absolute Windows path into a file URI, keeping a drive prefix as it is and
 * percent-encoding the rest.
 */
#include "logic/file_uri.h"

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
  // Only the drive letter and colon skip encoding, so the colon survives.
  if (rest.size() >= 2 && rest[1] == ':') {
    out += rest.substr(0, 2);
    rest.erase(0, 2);
  }
  return out + percent_encoded_path(rest);
}

}  // namespace sf9::logic
