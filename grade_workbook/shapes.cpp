/*
 * Reads payload values where a list is expected, for the sheet builders. Each public function
 * checks the value's kind in a fixed order: null gives nothing, an array gives its items, and a
 * text gives its code points, each as a one-character string made by characters. Some functions
 * also accept a map. Any other kind throws ExportError through not_a_list, which puts the
 * capitalised place at the start of the message.
 */
#include "grade_workbook/shapes.h"

#include "base/text/utf8.h"
#include "grade_workbook/grade_workbook.h"

namespace sf9::grade_workbook {
namespace {

// Only first_entries passes a map here, which gives "a map". The kinds that other functions accept
// before calling not_a_list fall to the default.
const char* kind_name(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Bool: return "a boolean";
    case JsonValue::Kind::Int:
    case JsonValue::Kind::BigInt:
    case JsonValue::Kind::Float: return "a number";
    case JsonValue::Kind::Object: return "a map";
    default: return "a value";
  }
}

// The place starts the sentence that the teacher sees.
std::string capitalised(std::string place) {
  // Only an ASCII lower-case first byte is raised. An empty place, or one that starts with any
  // other byte, comes back unchanged; for example "row 3" becomes "Row 3".
  if (!place.empty() && place[0] >= 'a' && place[0] <= 'z') place[0] = static_cast<char>(place[0] - 'a' + 'A');
  return place;
}

[[noreturn]] void not_a_list(const JsonValue& v, const std::string& place) {
  throw ExportError(capitalised(place) + " is " + kind_name(v) + " where a list was expected.");
}

// The size check comes before the push, so the result holds min(limit, code points) entries, and a
// limit of 0 gives an empty vector. The whole text is decoded even when the limit is small.
std::vector<JsonValue> characters(const std::string& text, std::size_t limit) {
  std::vector<JsonValue> out;
  for (char32_t cp : base::decode_utf8(text)) {
    if (out.size() == limit) break;
    std::string one;
    base::append_utf8(one, cp);
    out.push_back(JsonValue::string(std::move(one)));
  }
  return out;
}

}  // namespace

// A map gives its keys in the object's iteration order, and its values are dropped.
std::vector<JsonValue> entries_of(const JsonValue& v, const std::string& place) {
  if (v.is_null()) return {};
  if (v.is_array()) return v.as_array();
  if (v.is_string()) return characters(v.as_string(), std::string::npos);
  if (!v.is_object()) not_a_list(v, place);
  std::vector<JsonValue> keys;
  keys.reserve(v.as_object().size());
  for (const auto& member : v.as_object()) keys.push_back(JsonValue::string(member.first));
  return keys;
}

std::vector<JsonValue> first_entries(const JsonValue& v, std::size_t n, const std::string& place) {
  if (v.is_null()) return {};
  if (v.is_string()) return characters(v.as_string(), n);
  if (!v.is_array()) not_a_list(v, place);
  const auto& items = v.as_array();
  // The count is clamped to the list size, so an n past the end returns the whole list. The cast
  // is needed because iterator arithmetic takes a signed difference.
  return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(n, items.size()))};
}

JsonValue entry_at(const JsonValue& v, std::size_t i, const std::string& place) {
  if (v.is_null()) return {};
  if (v.is_array()) return i < v.as_array().size() ? v.as_array()[i] : JsonValue();
  if (v.is_string()) {
    // Only i + 1 characters are built, so chars[i] exists only when the text has more than i code
    // points.
    const std::vector<JsonValue> chars = characters(v.as_string(), i + 1);
    return i < chars.size() ? chars[i] : JsonValue();
  }
  if (!v.is_object()) not_a_list(v, place);
  // An index past a map's size reads as past the end, so entry 0 of an empty map is null rather
  // than an error.
  if (i >= v.as_object().size()) return {};
  throw ExportError(capitalised(place) + " is a map with no entry " + std::to_string(i) + " where a list was expected.");
}

std::size_t length_of(const JsonValue& v, const std::string& place) {
  if (v.is_null()) return 0;
  if (v.is_array()) return v.as_array().size();
  // A text counts code points, not bytes: a two-byte "é" counts 1.
  if (v.is_string()) return base::decode_utf8(v.as_string()).size();
  if (v.is_object()) return v.as_object().size();
  not_a_list(v, place);
}

}  // namespace sf9::grade_workbook
