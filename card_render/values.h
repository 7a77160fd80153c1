#pragma once
// How a payload value becomes card text, a number or a flag. The page shows
// the same values through JavaScript's String(), Number() and truthiness, so
// these conversions follow JavaScript where the page's values meet it; no
// value of any kind makes one of them fail.
//
// Every helper takes a base::JsonValue of any kind. The readers (_dict, _list,
// _at, _get, _nz) hand back the payload's own objects, or a shared empty
// value, never a copy: keep the argument alive while you use the answer.
// The append_* forms write into a caller's buffer, for builders that put a
// whole card together in one string.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/html/html_escape.h"
#include "base/json/json_value.h"

namespace sf9::card_render {

using base::JsonValue;

// String(v): null "", booleans "true"/"false", integers with all their digits,
// floats as the page writes them (85.0 "85", 0.000012 "1.2e-05", 1e21
// "1e+21", "NaN", "-Infinity"), lists flattened and joined with ",", maps
// "[object Object]", texts unchanged.
std::string _js_str(const JsonValue& v);
void append_js_str(std::string& out, const JsonValue& v);
// A whole number in decimal, locale-free (lengths, counts, column spans).
void append_int(std::string& out, std::int64_t value);

// Number(v): an Int, BigInt or Float JsonValue. null/false 0, true 1, numbers
// unchanged, texts read after trimming (decimal literals give a float, "0x.."
// an integer, "Infinity" forms the infinities, anything else NaN), lists and
// maps NaN.
JsonValue _num(const JsonValue& v);
// Number() of a text alone (the text rule of _num).
JsonValue _num_text(std::string_view text);

// JavaScript truthiness: lists and maps true, NaN false, null/false/0/-0/""
// false, everything else true.
bool _truthy(const JsonValue& v);

// null becomes the empty text; any other value comes back as it is.
const JsonValue& _nz(const JsonValue& v);

// The text forms of these escapers are the html room's; a value is escaped
// as its String(v).
using base::html::_attr;
using base::html::_css_value;
using base::html::append_attr;
using base::html::append_esc;
using base::html::esc;

// Element text: String(v) with "&", "<", ">" escaped. Quotes stay.
std::string esc(const JsonValue& v);
void append_esc(std::string& out, const JsonValue& v);

// Double-quoted attribute value: esc() plus '"' as "&quot;".
std::string _attr(const JsonValue& v);
void append_attr(std::string& out, const JsonValue& v);

// A value admitted into one declaration of a double-quoted style attribute,
// or nullopt when it could end the declaration, the attribute or the element,
// load a resource, or is empty.
std::optional<std::string> _css_value(const JsonValue& v);

// The value when it is a map, else a shared empty map.
const JsonValue& _dict(const JsonValue& v);
// The value's items when it is a list, else a shared empty list.
const JsonValue::Array& _list(const JsonValue& v);
// Element i when 0 <= i < size, else null (negative indexes never wrap).
const JsonValue& _at(const JsonValue::Array& seq, std::int64_t i);
// The same on a value read as a list.
const JsonValue& _at(const JsonValue& seq, std::int64_t i);
// Member `key` of a value read as a map, or null when missing.
const JsonValue& _get(const JsonValue& map, std::string_view key);
// A shared null, for "no value".
const JsonValue& null_value();

}  // namespace sf9::card_render
