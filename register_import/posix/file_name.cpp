/*
 * Gives the last component of a slash-separated path, or the whole path when it has no slash.
 */
#include "register_import/file_name.h"

namespace sf9::register_import {

std::string_view _file_name(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace sf9::register_import
