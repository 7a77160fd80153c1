/*
 * Scans numbers from text, with ASCII digits only. scan_decimal checks the literal's grammar by
 * hand, leaves the value to std::from_chars, and when the value is out of range works out which
 * way it left. scan_py_int strips white space, takes a sign, drops digit underscores and returns
 * the digits without leading zeros.
 */
#include "base/text/number_scan.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "base/text/pytext.h"

namespace sf9::base {

std::optional<Decimal> scan_decimal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissa_start = i;
  std::size_t int_digits = 0, frac_digits = 0;
  while (i < text.size() && is_ascii_digit(text[i])) ++i, ++int_digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_ascii_digit(text[i])) ++i, ++frac_digits;
  }
  // At least one digit is needed on either side of the point: "." and "+" are refused, while "1."
  // and ".5" are accepted.
  if (int_digits + frac_digits == 0) return std::nullopt;
  const std::size_t mantissa_end = i;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    const std::size_t exp_start = i;
    // Past a billion only the sign of the result can change, and the cap
    // keeps the arithmetic below from overflowing on any length of digits.
    for (; i < text.size() && is_ascii_digit(text[i]); ++i)
      if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
    // An "e" must be followed by at least one digit, so "1e" and "1e+" are refused.
    if (i == exp_start) return std::nullopt;
    if (exp_negative) exponent = -exponent;
  }
  // Anything left over, such as a blank, an "_" or a second point, refuses the whole text.
  if (i != text.size()) return std::nullopt;

  const std::string_view unsigned_part = text.substr(mantissa_start);
  double value = 0;
  const auto r = std::from_chars(unsigned_part.data(), unsigned_part.data() + unsigned_part.size(), value);
  if (r.ec == std::errc() && r.ptr == unsigned_part.data() + unsigned_part.size())
    return Decimal{negative ? -value : value, Decimal::Range::Fits};
  if (r.ec != std::errc::result_out_of_range) return std::nullopt;
  // from_chars does not say which way the value left the range: the power of
  // ten of the first significant digit does.
  std::int64_t position = static_cast<std::int64_t>(int_digits);  // digits before the point
  bool nonzero = false;
  for (std::size_t k = mantissa_start; k < mantissa_end; ++k) {
    if (text[k] == '.') continue;
    // position ends as the power of ten of the first nonzero digit. In "0.001e312" it starts at 1,
    // the digits 0, 0, 0 and 1 bring it to -3, and -3 + 312 is not below 0, so the value
    // overflows.
    --position;
    if (text[k] != '0') {
      nonzero = true;
      break;
    }
  }
  if (nonzero && position + exponent >= 0) {
    const double inf = std::numeric_limits<double>::infinity();
    return Decimal{negative ? -inf : inf, Decimal::Range::Overflow};
  }
  // Every other out-of-range case, digits that are all zero included, becomes a signed zero marked
  // as an underflow.
  return Decimal{negative ? -0.0 : 0.0, Decimal::Range::Underflow};
}

std::optional<std::string> without_digit_underscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      out += text[i];
      continue;
    }
    // An "_" at either end, or next to anything but a digit, refuses the text, so "1__0" fails at
    // its first "_".
    if (i == 0 || i + 1 == text.size() || !is_ascii_digit(text[i - 1]) || !is_ascii_digit(text[i + 1]))
      return std::nullopt;
  }
  return out;
}

std::optional<WholeText> scan_py_int(std::string_view text) {
  const std::string stripped = py_strip(text);
  std::string_view s = stripped;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  auto digits = without_digit_underscores(s);
  if (!digits || digits->empty()) return std::nullopt;
  for (const char c : *digits)
    if (!is_ascii_digit(c)) return std::nullopt;
  const std::size_t first = digits->find_first_not_of('0');
  // All zeros give an unsigned "0", so "-0" reads as not negative.
  if (first == std::string::npos) return WholeText{false, "0"};
  return WholeText{negative, digits->substr(first)};
}

}  // namespace sf9::base
