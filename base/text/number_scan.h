#pragma once
// Numbers read from text, ASCII digits only. One scan serves every library;
// each keeps its own language's rules on top (JavaScript's Number() in the
// renderer, Python's float() and int() in the workbook, the register and the
// lock files).
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The value of one hexadecimal digit, or -1.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decimal literal's value, and whether it lay beyond a double's range.
struct Decimal {
  enum class Range { Fits, Overflow, Underflow };
  double value = 0;  // the signed infinity on overflow, the signed zero on underflow
  Range range = Range::Fits;
};

// [+-] (digits [. [digits]] | . digits) [(e|E) [+-] digits], the whole text
// and nothing else (no blanks, no "_", no "inf" or "nan"). Nothing when the
// text is not such a literal. A value too large for a double is an overflow,
// one too small to be told from zero an underflow: "1e400" against "1e-400".
SF9_EXPORT std::optional<Decimal> scan_decimal(std::string_view text);

// Python's rule for "_" in numbers: one "_" may stand between two digits.
// The text without them, or nothing when one stands anywhere else.
SF9_EXPORT std::optional<std::string> without_digit_underscores(std::string_view text);

// A whole number as Python's int(text) reads it in base 10: white space
// around, one optional sign, ASCII digits with "_" between them.
struct WholeText {
  bool negative = false;  // never set for zero
  std::string digits;     // without leading zeros; "0" for zero
};
SF9_EXPORT std::optional<WholeText> scan_py_int(std::string_view text);

}  // namespace sf9::base
