#pragma once
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

// Python's str()/repr() of a float: shortest round-trip digits, exponent form
// below 1e-4 and from 1e16 on ("1e+16", "1.5e-05"), "-0.0", "inf", "nan", and
// ".0" after a whole number ("30.0"). Locale-free.
SF9_EXPORT std::string py_float_str(double value);

// Python's str.isspace() for one code point.
SF9_EXPORT bool is_py_space(char32_t cp);
// The same for an ASCII character, where scanners look first: space, tab to
// carriage return, and the four separators 0x1C to 0x1F.
inline bool is_py_ascii_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F); }
// Python's str.strip() with no argument, on UTF-8 text.
SF9_EXPORT std::string py_strip(std::string_view text);

// Python's repr() of a str: single quotes unless the text holds a single quote
// and no double quote; backslash escapes for quotes, backslashes and
// non-printable characters. Used where a log template says %r.
SF9_EXPORT std::string py_repr(std::string_view text);

// Python's str.lower() on UTF-8 text: one-to-one Unicode lower-casing, and
// "İ" (U+0130) as "i" with a combining dot above. Greek capital sigma always
// gives "σ" (Python writes "ς" at the end of a word); every caller compares
// the result with ASCII names, where that cannot matter.
SF9_EXPORT std::string py_lower(std::string_view text);

}  // namespace sf9::base
