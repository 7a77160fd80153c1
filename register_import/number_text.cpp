#include "register_import/number_text.h"

#include <charconv>
#include <cmath>

#include "base/text/number_scan.h"
#include "base/text/pytext.h"
#include "base/text/whole_number.h"

namespace sf9::register_import {

std::optional<std::size_t> _string_position(std::string_view text) {
  const auto whole = base::scan_py_int(text);
  if (!whole || whole->negative) return std::nullopt;
  std::size_t value = 0;
  const std::string& digits = whole->digits;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;  // too large for any table
  return value;
}

// float(text): what Python accepts beyond a decimal literal ("inf", "nan")
// is never whole, and a literal too large reads as infinity, so only a
// literal that fits, or one too small (zero), can give digits.
std::optional<std::string> _whole_number_text(std::string_view text) {
  const auto clean = base::without_digit_underscores(base::py_strip(text));
  if (!clean) return std::nullopt;
  const auto decimal = base::scan_decimal(*clean);
  if (!decimal || decimal->range == base::Decimal::Range::Overflow) return std::nullopt;
  if (decimal->value != std::trunc(decimal->value)) return std::nullopt;
  return base::whole_number_digits(decimal->value);
}

}  // namespace sf9::register_import
