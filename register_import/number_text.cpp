#include "register_import/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/pytext.h"
#include "base/whole_number.h"

namespace sf9::register_import {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Drops the underscores that Python accepts between two digits; nothing when
// one stands anywhere else.
std::optional<std::string> without_underscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      out += text[i];
      continue;
    }
    if (i == 0 || i + 1 == text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1])) return std::nullopt;
  }
  return out;
}

// The value of a decimal text that std::from_chars found out of range: zero
// when it is too small, infinity when too large. Which of the two is told by
// where the first significant digit stands, so no locale-bound strtod is needed.
double out_of_range_value(std::string_view number) {
  const bool negative = !number.empty() && number[0] == '-';
  if (!number.empty() && (number[0] == '-' || number[0] == '+')) number.remove_prefix(1);
  const std::size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view exp = number.substr(e + 1);
    const bool exp_negative = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.remove_prefix(1);
    for (const char c : exp) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);  // saturates
    if (exp_negative) exponent = -exponent;
  }
  // The power of ten just above the first significant digit.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  long long magnitude = 0;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0') continue;
    magnitude = i < point ? static_cast<long long>(point - i) : -static_cast<long long>(i - point - 1);
    break;
  }
  const double value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -value : value;
}

}  // namespace

std::optional<std::size_t> _string_position(std::string_view text) {
  const std::string stripped = base::py_strip(text);
  auto clean = without_underscores(stripped);
  if (!clean) return std::nullopt;
  std::string_view digits = *clean;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (!is_digit(c)) return std::nullopt;
  }
  const auto first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;  // "0", "-0", "000"
  if (negative) return std::nullopt;
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data() + first, digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;  // too large for any table
  return value;
}

std::optional<std::string> _whole_number_text(std::string_view text) {
  const std::string stripped = base::py_strip(text);
  auto clean = without_underscores(stripped);
  if (!clean || clean->empty()) return std::nullopt;
  std::string_view number = *clean;
  if (number[0] == '+') {
    number.remove_prefix(1);
    if (number.empty() || number[0] == '-' || number[0] == '+') return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (end != number.data() + number.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as infinity (kept as stored), too small as zero.
    value = out_of_range_value(number);
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(value) || value != std::trunc(value)) return std::nullopt;
  return base::whole_number_digits(value);
}

}  // namespace sf9::register_import
