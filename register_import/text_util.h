#pragma once
#include <string>
#include <string_view>

namespace sf9::register_import {

// Every run of white space (Python's \s, Unicode included) as one space,
// trimmed at both ends.
std::string _collapse_space(std::string_view text);

}  // namespace sf9::register_import
