#pragma once
// Payload values turned into cell values and XML text. These number rules are
// the workbook's own: they differ from the report card renderer's.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/json/json_value.h"

namespace sf9::grade_workbook {

using base::JsonValue;

// What a cell holds. Integers keep their exact decimal digits (a payload may
// carry integers beyond 64 bits), so they are stored as text.
struct CellValue {
  enum class Kind { None, Bool, Int, Float, Text };
  Kind kind = Kind::None;
  bool flag = false;   // Bool
  double number = 0;   // Float
  std::string text;    // Int (decimal digits) and Text

  static CellValue none() { return {}; }
  static CellValue boolean(bool b) { return {Kind::Bool, b, 0, {}}; }
  static CellValue integer(std::string digits) { return {Kind::Int, false, 0, std::move(digits)}; }
  static CellValue integer(long long i) { return integer(std::to_string(i)); }
  static CellValue real(double d) { return {Kind::Float, false, d, {}}; }
  static CellValue string(std::string s) { return {Kind::Text, false, 0, std::move(s)}; }

  bool operator==(const CellValue&) const = default;
};

// The shared read-only defaults of `_g`.
const JsonValue& none_value();
const JsonValue& empty_text();
const JsonValue& empty_list();
const JsonValue& empty_map();

// The text form of a payload value: text as it is, integers as their digits,
// floats as Python prints them ("89.5", "90.0", "1e-05"), booleans as "True"
// and "False", null as the empty text, lists and maps as compact JSON.
std::string text_form(const JsonValue& v);
// The text form of a number the workbook writes itself (widths, heights,
// font sizes): whole numbers without a decimal point.
std::string number_text(double d);
// The usual truthiness of JSON values: false, null, 0, "", [] and {} are not set.
bool is_set(const JsonValue& v);

// `d[key]` when `d` is a map holding `key` with a non-null value, else `def`.
const JsonValue& _g(const JsonValue& d, std::string_view key, const JsonValue& def = empty_text());

// The value of a grade, total or count cell: numbers (and numeric text) as
// numbers, whole floats as integers, blanks as none, other text unchanged.
CellValue _num(const JsonValue& v);
// A value written "as stored": no numeric conversion.
CellValue as_stored(const JsonValue& v);
// Rich text from the page as plain text: tags removed, character references
// decoded, no-break spaces as spaces, trimmed.
std::string _plain(const JsonValue& v);
// Text escaped for XML character data and attribute values. Characters that
// XML 1.0 cannot carry (most control characters, U+FFFE, U+FFFF) are dropped,
// and broken UTF-8 becomes U+FFFD, so the part always stays well-formed.
std::string _x(std::string_view text);

// The most a text cell holds: 32,767 characters as spreadsheet programs count
// them (UTF-16 units).
constexpr std::size_t MOST_CELL_UNITS = 32767;
// A text cell's content as XML character data: as `_x` writes it, cut to
// MOST_CELL_UNITS after what XML cannot carry is dropped (never inside a
// pair), and with the underscore of every "_xHHHH_" in it escaped as the
// format's "_x005F_", so that the cell shows the text and not the character
// such a sequence stands for.
std::string cell_text(std::string_view text);

}  // namespace sf9::grade_workbook
