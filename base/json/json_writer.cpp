/*
 * Writes two JSON value models, JsonValue and nlohmann's ordered_json, through one recursive
 * template. Overloaded accessors turn each model into a shared Kind and then into its leaf or its
 * items, so write_value can switch on Kind and recurse into arrays and objects with either model.
 * The JsonStyle picks the separators, the float routine and the string routine. A value with no
 * JSON text is dumped by nlohmann under the Dump float style and throws under any other. Text is
 * only ever appended to the caller's string, never cleared.
 */
#include "base/json/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "base/text/pytext.h"

namespace sf9::base {
namespace {

using Json = nlohmann::ordered_json;

// What the writer asks of a value model: its kind, then its leaf or its
// items. A model answers only for the kinds it has (JsonValue has no
// unsigned integers and no value without text; nlohmann's values no
// integers beyond 64 bits).
enum class Kind { Null, Bool, Signed, Unsigned, BigInt, Float, String, Array, Object, NoText };

Kind kind_of(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return Kind::Null;
    case JsonValue::Kind::Bool: return Kind::Bool;
    case JsonValue::Kind::Int: return Kind::Signed;
    case JsonValue::Kind::BigInt: return Kind::BigInt;
    case JsonValue::Kind::Float: return Kind::Float;
    case JsonValue::Kind::String: return Kind::String;
    case JsonValue::Kind::Array: return Kind::Array;
    case JsonValue::Kind::Object: return Kind::Object;
  }
  // A kind outside the listed cases becomes NoText; for a JsonValue that is written as "null"
  // under the Dump style and throws otherwise.
  return Kind::NoText;
}

Kind kind_of(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return Kind::Null;
    case Json::value_t::boolean: return Kind::Bool;
    case Json::value_t::number_integer: return Kind::Signed;
    case Json::value_t::number_unsigned: return Kind::Unsigned;
    case Json::value_t::number_float: return Kind::Float;
    case Json::value_t::string: return Kind::String;
    case Json::value_t::array: return Kind::Array;
    case Json::value_t::object: return Kind::Object;
    default: return Kind::NoText;  // binary, discarded
  }
}

bool bool_of(const JsonValue& v) { return v.as_bool(); }
bool bool_of(const Json& v) { return v.get<bool>(); }
std::int64_t signed_of(const JsonValue& v) { return v.as_int(); }
std::int64_t signed_of(const Json& v) { return v.get<std::int64_t>(); }
// JsonValue's kind_of never yields Unsigned, so this overload only lets write_value compile for
// both models.
std::uint64_t unsigned_of(const JsonValue&) { return 0; }
std::uint64_t unsigned_of(const Json& v) { return v.get<std::uint64_t>(); }
const std::string& big_digits_of(const JsonValue& v) { return v.big_digits(); }
// nlohmann's kind_of never yields BigInt, so, like unsigned_of for JsonValue, this overload only
// serves the template.
const std::string& big_digits_of(const Json& v) { return v.get_ref<const std::string&>(); }
double float_of(const JsonValue& v) { return v.as_float(); }
double float_of(const Json& v) { return v.get<double>(); }
const std::string& string_of(const JsonValue& v) { return v.as_string(); }
const std::string& string_of(const Json& v) { return v.get_ref<const std::string&>(); }
const JsonValue::Array& items_of(const JsonValue& v) { return v.as_array(); }
const Json::array_t& items_of(const Json& v) { return v.get_ref<const Json::array_t&>(); }
const JsonValue::Object& members_of(const JsonValue& v) { return v.as_object(); }
const Json::object_t& members_of(const Json& v) { return v.get_ref<const Json::object_t&>(); }

// With strict, nlohmann's dump() throws on text that is not UTF-8; with replace, it writes U+FFFD
// in place of the bad bytes.
Json::error_handler_t handler(BadUtf8 bad) {
  return bad == BadUtf8::Throw ? Json::error_handler_t::strict : Json::error_handler_t::replace;
}

std::string no_text_dump(const JsonValue&, BadUtf8) { return "null"; }
// An indent of -1 gives compact text, and false keeps non-ASCII text unescaped.
std::string no_text_dump(const Json& v, BadUtf8 bad) { return v.dump(-1, ' ', false, handler(bad)); }

template <typename Int>
void write_integer(std::string& out, Int v) {
  // The longest 64-bit integer text is 20 characters ("-9223372036854775808"), so 24 bytes always
  // fit. to_chars writes no terminator, so only [buf, end) is appended.
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

void write_float(std::string& out, double d, JsonStyle::Floats floats) {
  switch (floats) {
    // Under Python, 1e16 is written as "1e+16" and 0.1 as "0.1", while NaN and both infinities
    // become null.
    case JsonStyle::Floats::Python: out += std::isfinite(d) ? py_float_str(d) : "null"; return;
    case JsonStyle::Floats::PythonNamed:
      if (std::isnan(d)) out += "NaN";
      else if (std::isinf(d)) out += d > 0 ? "Infinity" : "-Infinity";
      else out += py_float_str(d);
      return;
    // nlohmann's dump() writes non-finite floats as null.
    case JsonStyle::Floats::Dump: out += Json(d).dump(); return;
  }
}

void write_string(std::string& out, const std::string& text, const JsonStyle& style) {
  if (style.strings == JsonStyle::Strings::Dump) append_dumped_string(out, text, style.bad);
  else append_json_string(out, text, style.ascii);
}

template <typename Value>
void write_value(std::string& out, const Value& v, const JsonStyle& style) {
  switch (kind_of(v)) {
    case Kind::Null: out += "null"; return;
    case Kind::Bool: out += bool_of(v) ? "true" : "false"; return;
    case Kind::Signed: write_integer(out, signed_of(v)); return;
    case Kind::Unsigned: write_integer(out, unsigned_of(v)); return;
    case Kind::BigInt: out += big_digits_of(v); return;
    case Kind::Float: write_float(out, float_of(v), style.floats); return;
    case Kind::String: write_string(out, string_of(v), style); return;
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const auto& item : items_of(v)) {
        // The separator goes before every item but the first, so an empty array gives "[]" and,
        // with ", ", two items give "[1, 2]".
        if (!first) out += style.item_separator;
        first = false;
        write_value(out, item, style);
      }
      out += ']';
      return;
    }
    case Kind::Object: {
      out += '{';
      bool first = true;
      // Members are written in their stored order, which for ordered_json is the order of
      // insertion.
      for (const auto& [key, item] : members_of(v)) {
        if (!first) out += style.item_separator;
        first = false;
        // Keys take the same string routine as values, so ASCII escaping and the bad-UTF-8 rule
        // apply to them too.
        write_string(out, key, style);
        out += style.key_separator;
        write_value(out, item, style);
      }
      out += '}';
      return;
    }
    case Kind::NoText:
      // Any text already appended for enclosing containers stays in `out` when this throws.
      if (style.floats != JsonStyle::Floats::Dump) throw std::invalid_argument("this value has no JSON text");
      out += no_text_dump(v, style.bad);
      return;
  }
}

}  // namespace

// Appends to `out` without clearing it, so several values can be written one after another.
void write_json(std::string& out, const JsonValue& value, const JsonStyle& style) { write_value(out, value, style); }

void write_json(std::string& out, const Json& value, const JsonStyle& style) { write_value(out, value, style); }

}  // namespace sf9::base
