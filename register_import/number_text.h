#pragma once
// Numbers as the .xlsx reader reads stored cell text: the way Python's int()
// and float() read a string (surrounding white space, one sign, "_" between
// digits), ASCII digits only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sf9::register_import {

// A shared-string position: a whole number from 0 up, or nothing when the
// text is no whole number or is negative (no string stands there).
std::optional<std::size_t> _string_position(std::string_view text);

// The digits of the integer when text reads as a finite number without a
// fractional part ("12.0" gives "12", "1E3" gives "1000"), else nothing.
std::optional<std::string> _whole_number_text(std::string_view text);

}  // namespace sf9::register_import
