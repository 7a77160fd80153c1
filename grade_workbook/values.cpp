/*
 * Turns JSON payload values into cell values and text, and escapes text for the sheet XML. _num
 * reads numbers from numbers or numeric text, while as_stored keeps each value's kind. text_form
 * gives the Python-style text both use, and _plain removes tags and decodes entities. cell_text
 * and _x escape for XML; cell_text also caps length and guards the format's own escapes.
 */
#include "grade_workbook/values.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/html/html_entities.h"
#include "base/text/number_scan.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"
#include "base/text/whole_number.h"

namespace sf9::grade_workbook {
namespace {

// Step 3 of the number rule: whole floats become integers.
CellValue from_double(double d) {
  // Non-finite values become their Python text as a string cell; otherwise 3.0 becomes an integer
  // cell and 2.5 stays real.
  if (!std::isfinite(d)) return CellValue::string(base::py_float_str(d));
  if (d == std::trunc(d)) return CellValue::integer(base::whole_number_digits(d));
  return CellValue::real(d);
}

// A plain decimal number: optional sign, digits with at most one point (at
// least one digit in all), optional exponent. Infinities, NaN, digit
// separators and non-Latin digits are not numbers here; a value beyond the
// range of a double is not either (its text is kept), while one too small
// reads as zero, as Python's float() does.
std::optional<double> parse_decimal(std::string_view s) {
  const auto decimal = base::scan_decimal(s);
  // An overflowing decimal yields no number, so the caller keeps the text.
  if (!decimal || decimal->range == base::Decimal::Range::Overflow) return std::nullopt;
  return decimal->value;
}

}  // namespace

// Function-local statics give fallbacks that live for the whole run, which matters because _g
// returns a reference to its default.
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
  // Whole finite values below 1e15 in magnitude print as integer digits (3.0 gives "3").
  // Fractions, larger values and non-finite ones use py_float_str.
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  return base::py_float_str(d);
}

bool is_set(const JsonValue& v) { return base::is_truthy(v, base::Truthiness::Python); }

const JsonValue& _g(const JsonValue& d, std::string_view key, const JsonValue& def) {
  const JsonValue* found = d.find(key);
  // A key mapped to null counts as missing, so both cases fall back to def.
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
  // For strings and containers, empty text is no value. Text that reads as a decimal after
  // stripping becomes a number (" 12.0 " gives integer 12), and other text is kept unstripped.
  std::string text = text_form(v);
  if (text.empty()) return CellValue::none();
  if (const auto parsed = parse_decimal(base::py_strip(text))) return from_double(*parsed);
  return CellValue::string(std::move(text));
}

CellValue as_stored(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return CellValue::none();
    case JsonValue::Kind::Bool: return CellValue::boolean(v.as_bool());
    case JsonValue::Kind::Int:
    case JsonValue::Kind::BigInt: return CellValue::integer(text_form(v));
    // Unlike _num, a whole float stays real and text is never parsed.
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
    // A '<' with no later '>' is kept as text; otherwise the whole span through '>' is dropped, so
    // "<b>A&amp;B</b>" ends as "A&B".
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        i = close + 1;
        continue;
      }
    }
    untagged += text[i++];
  }
  std::string decoded = base::html::html_unescape(untagged);
  std::string spaced;
  spaced.reserve(decoded.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    // This two-byte sequence becomes one ASCII space before stripping, so it is trimmed at the
    // ends like any space.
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
  // Below 0x20 only tab, newline and carriage return pass; surrogates, 0xFFFE, 0xFFFF and values
  // past 0x10FFFF are dropped.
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

bool is_hex(char32_t cp) { return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'f') || (cp >= 'A' && cp <= 'F'); }

// Whether `cps` holds, from `at`, the format's escape of a character:
// "_x", four hexadecimal digits, "_".
bool escape_at(const std::u32string& cps, std::size_t at) {
  if (at + 7 > cps.size() || cps[at] != '_' || cps[at + 1] != 'x' || cps[at + 6] != '_') return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (!is_hex(cps[i])) return false;
  return true;
}

}  // namespace

std::string cell_text(std::string_view text) {
  std::u32string kept;
  std::size_t units = 0;
  for (char32_t cp : base::decode_utf8(text)) {
    if (!xml_allows(cp)) continue;
    // Length is counted in UTF-16 units after disallowed characters are dropped. A character above
    // 0xFFFF counts two, and text stops at the first character that would pass MOST_CELL_UNITS.
    units += cp > 0xFFFF ? 2 : 1;
    if (units > MOST_CELL_UNITS) break;
    kept += cp;
  }
  std::string out;
  out.reserve(kept.size() + 8);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Only the leading underscore is replaced, and the rest of the run is copied as usual, so
    // "_x0041_" becomes "_x005F_x0041_".
    if (escape_at(kept, i)) {
      out += "_x005F_";
      continue;
    }
    append_escaped(out, kept[i]);
  }
  return out;
}

std::string _x(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  bool ascii = true;
  // Pure ASCII skips UTF-8 decoding, since each byte is then its own code point. Unlike cell_text,
  // there is no length cap and no underscore escaping.
  for (unsigned char c : text) ascii &= c < 0x80;
  if (ascii) {
    for (unsigned char c : text) append_escaped(out, c);
    return out;
  }
  for (char32_t cp : base::decode_utf8(text)) append_escaped(out, cp);
  return out;
}

}  // namespace sf9::grade_workbook
