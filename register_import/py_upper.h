#pragma once
#include <string>
#include <string_view>

namespace sf9::register_import {

// Python's str.upper() on UTF-8 text: full Unicode case mapping, so one
// character may become several ("ß" gives "SS", "ﬁ" gives "FI"). Invalid
// UTF-8 sequences become U+FFFD.
std::string py_upper(std::string_view text);

}  // namespace sf9::register_import
