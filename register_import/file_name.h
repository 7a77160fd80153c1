#pragma once
#include <string_view>

namespace sf9::register_import {

// The last component of a path, split at this system's path separators.
std::string_view _file_name(std::string_view path);

}  // namespace sf9::register_import
