#pragma once
#include <string>
#include <string_view>

namespace sf9::register_import {

// Python's str.upper() on UTF-8 text: full Unicode case mapping, so one
// character may become several ("ß" gives "SS", "ﬁ" gives "FI"). Invalid
// UTF-8 sequences become U+FFFD.
std::string py_upper(std::string_view text);

// The character of UTF-8 text at byte `at`, and `at` moved past it. An
// invalid byte gives U+FFFD and moves one byte, as decoding the whole text
// does; answers whether the character was valid.
bool _next_char(std::string_view text, std::size_t& at, char32_t& cp);

}  // namespace sf9::register_import
