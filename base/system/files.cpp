/*
 * Finds the last component by skipping a Windows drive prefix, then starting after the last
 * separator when that lies beyond it.
 */
#include "base/system/files.h"

namespace sf9::base {

std::string_view last_path_component(std::string_view path, PathRules rules) {
  std::size_t start = 0;
  if (rules == PathRules::Windows && path.size() >= 2 && path[1] == ':') start = 2;
  const std::size_t sep = path.find_last_of(rules == PathRules::Windows ? "/\\" : "/");
  if (sep != std::string_view::npos && sep + 1 > start) start = sep + 1;
  return path.substr(start);
}

}  // namespace sf9::base
