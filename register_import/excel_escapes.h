#pragma once
#include <string>
#include <string_view>

namespace sf9::register_import {

// Excel's escapes in the text of an .xlsx string: "_xHHHH_" (four hexadecimal
// digits, either case) stands for the UTF-16 code unit HHHH, so that text can
// hold characters XML cannot carry; "_x005F_" is an underscore, which is how
// Excel writes a literal "_x0041_" ("_x005F_x0041_"). Read left to right, the
// text after an escape is not looked at again. Two escapes that form a
// surrogate pair give their character; half of a pair alone gives U+FFFD.
// "_x0000_" gives U+0000, which is neither a digit nor white space: the digits
// of an LRN around it read as one number, and in a name it stays a character
// of its own (an .xls text can hold it too), escaped wherever JSON carries it.
std::string _decode_escapes(std::string_view text);

}  // namespace sf9::register_import
