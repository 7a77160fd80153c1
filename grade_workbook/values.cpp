#include "grade_workbook/values.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/html_entities.h"
#include "base/pytext.h"
#include "base/utf8.h"

namespace sf9::grade_workbook {
namespace {

// The exact decimal digits of a whole double, however large (Python's
// int(90.0) keeps every digit of 1e300 too).
std::string whole_digits(double d) {
  if (d == 0) return "0";
  const bool negative = d < 0;
  d = std::fabs(d);
  if (d < 9.2e18) return (negative ? "-" : "") + std::to_string(static_cast<std::uint64_t>(d));
  int exponent = 0;
  const double fraction = std::frexp(d, &exponent);  // d = fraction * 2^exponent
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  // Little-endian limbs of base 1e9; the mantissa is doubled `exponent` times.
  std::vector<std::uint32_t> limbs;
  while (mantissa) {
    limbs.push_back(static_cast<std::uint32_t>(mantissa % 1000000000u));
    mantissa /= 1000000000u;
  }
  for (int i = 0; i < exponent; ++i) {
    std::uint32_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t v = static_cast<std::uint64_t>(limb) * 2 + carry;
      limb = static_cast<std::uint32_t>(v % 1000000000u);
      carry = static_cast<std::uint32_t>(v / 1000000000u);
    }
    if (carry) limbs.push_back(carry);
  }
  std::string out = negative ? "-" : "";
  out += std::to_string(limbs.back());
  for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
    const std::string part = std::to_string(*it);
    out.append(9 - part.size(), '0');
    out += part;
  }
  return out;
}

// Step 3 of the number rule: whole floats become integers.
CellValue from_double(double d) {
  if (!std::isfinite(d)) return CellValue::string(base::py_float_str(d));
  if (d == std::trunc(d)) return CellValue::integer(whole_digits(d));
  return CellValue::real(d);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Parses a plain decimal number: optional sign, digits with at most one
// point (at least one digit in all), optional exponent. Infinities, NaN,
// digit separators and non-Latin digits are not numbers here; a value beyond
// the range of a double is not either (its text is kept), while one too small
// reads as zero, as Python's float() does.
bool parse_decimal(std::string_view s, double& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t mantissa_begin = i;
  std::size_t digits = 0, points = 0, first_nonzero = std::string_view::npos, point_at = std::string_view::npos;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      if (s[i] != '0' && first_nonzero == std::string_view::npos) first_nonzero = digits;
      ++digits;
    } else if (s[i] == '.' && points == 0) {
      ++points;
      point_at = digits;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    const std::size_t exp_begin = i;
    for (; i < s.size() && is_digit(s[i]); ++i)
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
    if (i == exp_begin) return false;
    if (exp_negative) exponent = -exponent;
  }
  if (i != s.size()) return false;
  if (first_nonzero == std::string_view::npos) {
    out = negative ? -0.0 : 0.0;  // zero, whatever the exponent
    return true;
  }

  const std::string_view body = s.substr(mantissa_begin);
  double value = 0;
  const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc() && ptr == body.data() + body.size()) {
    out = negative ? -value : value;
    return true;
  }
  if (ec != std::errc::result_out_of_range) return false;
  // Out of range: the position of the first significant digit against the
  // point tells underflow (reads as zero) from overflow (not a number).
  const long long int_digits = point_at == std::string_view::npos ? static_cast<long long>(digits)
                                                                   : static_cast<long long>(point_at);
  const long long magnitude = exponent + int_digits - static_cast<long long>(first_nonzero);
  if (magnitude > 0) return false;
  out = negative ? -0.0 : 0.0;
  return true;
}

}  // namespace

const JsonValue& none_value() {
  static const JsonValue v;
  return v;
}
const JsonValue& empty_text() {
  static const JsonValue v = JsonValue::string("");
  return v;
}
const JsonValue& empty_list() {
  static const JsonValue v = JsonValue::array();
  return v;
}
const JsonValue& empty_map() {
  static const JsonValue v = JsonValue::object();
  return v;
}

std::string text_form(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return "";
    case JsonValue::Kind::Bool: return v.as_bool() ? "True" : "False";
    case JsonValue::Kind::Int: return std::to_string(v.as_int());
    case JsonValue::Kind::BigInt: return v.big_digits();
    case JsonValue::Kind::Float: return base::py_float_str(v.as_float());
    case JsonValue::Kind::String: return v.as_string();
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object: return base::to_json(v);
  }
  return "";
}

std::string number_text(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  return base::py_float_str(d);
}

bool is_set(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return false;
    case JsonValue::Kind::Bool: return v.as_bool();
    case JsonValue::Kind::Int: return v.as_int() != 0;
    case JsonValue::Kind::BigInt: return true;
    case JsonValue::Kind::Float: return v.as_float() != 0;
    case JsonValue::Kind::String: return !v.as_string().empty();
    case JsonValue::Kind::Array: return !v.as_array().empty();
    case JsonValue::Kind::Object: return !v.as_object().empty();
  }
  return false;
}

const JsonValue& _g(const JsonValue& d, std::string_view key, const JsonValue& def) {
  const JsonValue* found = d.find(key);
  if (!found || found->is_null()) return def;
  return *found;
}

CellValue _num(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return CellValue::none();
    case JsonValue::Kind::Bool: return CellValue::boolean(v.as_bool());
    case JsonValue::Kind::Int:
    case JsonValue::Kind::BigInt: return CellValue::integer(text_form(v));
    case JsonValue::Kind::Float: return from_double(v.as_float());
    default: break;
  }
  std::string text = text_form(v);
  if (text.empty()) return CellValue::none();
  double parsed = 0;
  if (parse_decimal(base::py_strip(text), parsed)) return from_double(parsed);
  return CellValue::string(std::move(text));
}

CellValue as_stored(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return CellValue::none();
    case JsonValue::Kind::Bool: return CellValue::boolean(v.as_bool());
    case JsonValue::Kind::Int:
    case JsonValue::Kind::BigInt: return CellValue::integer(text_form(v));
    case JsonValue::Kind::Float: return CellValue::real(v.as_float());
    default: return CellValue::string(text_form(v));
  }
}

std::string _plain(const JsonValue& v) {
  if (!is_set(v)) return "";
  const std::string text = text_form(v);
  // Tags go before references are decoded, so an escaped "&lt;b&gt;" survives as text.
  std::string untagged;
  untagged.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        i = close + 1;
        continue;
      }
    }
    untagged += text[i++];
  }
  std::string decoded = base::html_unescape(untagged);
  std::string spaced;
  spaced.reserve(decoded.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded.compare(i, 2, "\xC2\xA0") == 0) {
      spaced += ' ';
      ++i;
      continue;
    }
    spaced += decoded[i];
  }
  return base::py_strip(spaced);
}

namespace {

bool xml_allows(char32_t cp) {
  if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

void append_escaped(std::string& out, char32_t cp) {
  switch (cp) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    default:
      if (xml_allows(cp)) base::append_utf8(out, cp);
  }
}

}  // namespace

std::string _x(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  bool ascii = true;
  for (unsigned char c : text) ascii &= c < 0x80;
  if (ascii) {
    for (unsigned char c : text) append_escaped(out, c);
    return out;
  }
  for (char32_t cp : base::decode_utf8(text)) append_escaped(out, cp);
  return out;
}

std::string _col(long long n) {
  std::string letters;
  for (long long v = n + 1; v > 0; v = (v - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (v - 1) % 26));
  return letters;
}

}  // namespace sf9::grade_workbook
