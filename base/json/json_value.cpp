/*
 * Builds, queries, compares, reads and writes JsonValue, a tagged value whose arrays and objects
 * sit behind shared pointers. parse_json first tries the plain reader with the JsonValueTree
 * traits. When that yields nothing, the text has its lone surrogate escapes repaired and goes
 * through nlohmann's SAX parser. There Builder keeps a stack of open containers and a stack of
 * pending keys. Both readers are given kMaxJsonDepth, and both add object members through set(),
 * so a repeated key lands in one place. Writing goes through write_json with the compact style,
 * while append_json_string and is_truthy stand alone.
 */
#include "base/json/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/json/json_plain_reader.h"
#include "base/json/json_writer.h"
#include "base/json/outside_json.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"

namespace sf9::base {

JsonValue JsonValue::boolean(bool b) {
  JsonValue v;
  v.kind_ = Kind::Bool;
  v.bool_ = b;
  return v;
}
JsonValue JsonValue::integer(std::int64_t i) {
  JsonValue v;
  v.kind_ = Kind::Int;
  v.int_ = i;
  return v;
}
// The number is kept as text so no precision is lost; as_number() and equality both read this same
// string.
JsonValue JsonValue::big_integer(std::string digits) {
  JsonValue v;
  v.kind_ = Kind::BigInt;
  v.text_ = std::move(digits);
  return v;
}
JsonValue JsonValue::number(double d) {
  JsonValue v;
  v.kind_ = Kind::Float;
  v.float_ = d;
  return v;
}
JsonValue JsonValue::string(std::string s) {
  JsonValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(s);
  return v;
}
JsonValue JsonValue::array(Array items) {
  JsonValue v;
  v.kind_ = Kind::Array;
  v.array_ = std::make_shared<Array>(std::move(items));
  return v;
}
// The index is rebuilt over the whole given list so find() works at once; duplicate keys in the
// list stay as separate members.
JsonValue JsonValue::object(Object members) {
  JsonValue v;
  v.kind_ = Kind::Object;
  v.object_ = std::make_shared<IndexedObject>();
  v.object_->members = std::move(members);
  v.object_->index.rebuild(v.object_->members);
  return v;
}

double JsonValue::as_number() const {
  switch (kind_) {
    case Kind::Int: return static_cast<double>(int_);
    case Kind::Float: return float_;
    // from_chars parses the digits to the nearest double, e.g. "18446744073709551615" gives
    // 1.8446744073709552e19.
    case Kind::BigInt: {
      double d = 0;
      std::from_chars(text_.data(), text_.data() + text_.size(), d);
      return d;
    }
    // Null, Bool, String, Array and Object all read as 0.
    default: return 0;
  }
}

const JsonValue* JsonValue::find(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  const Object& members = object_->members;
  // Any position not below members.size() means the key is absent.
  const std::size_t at = object_->index.find(members, key);
  return at < members.size() ? &members[at].second : nullptr;
}

// Must be called on an object. An existing key is overwritten where it stands, so
// {"x":1,"y":2,"x":3} ends with x=3 still before y.
JsonValue& JsonValue::set(std::string key, JsonValue value) {
  Object& members = object_->members;
  if (const std::size_t at = object_->index.find(members, key); at < members.size()) {
    members[at].second = std::move(value);
    return members[at].second;
  }
  // A new key goes to the end, and the index is told only of that last member instead of being
  // rebuilt.
  members.emplace_back(std::move(key), std::move(value));
  object_->index.appended(members);
  return members.back().second;
}

// Values of different kinds never compare equal, so 1 and 1.0 differ, as do an Int and a BigInt.
// Objects compare their members in order, so the same keys in another order are unequal. A NaN
// float equals nothing, not even itself.
bool JsonValue::operator==(const JsonValue& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return bool_ == o.bool_;
    case Kind::Int: return int_ == o.int_;
    case Kind::Float: return float_ == o.float_;
    case Kind::BigInt:
    case Kind::String: return text_ == o.text_;
    case Kind::Array: return *array_ == *o.array_;
    case Kind::Object: return object_->members == o.object_->members;
  }
  return false;
}

namespace {

// The code unit of "\uXXXX" at text[i] (pointing at the backslash), or -1.
long escape_at(std::string_view text, std::size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  long v = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const int h = hex_digit_value(text[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// A SAX handler for nlohmann: each finished scalar or closed container is put into the innermost
// open container, or becomes root when none is open. A false return from any callback stops the
// parse, and error then says why.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonValue root;

  bool null() override { return put(JsonValue()); }
  bool boolean(bool v) override { return put(JsonValue::boolean(v)); }
  bool number_integer(number_integer_t v) override { return put(JsonValue::integer(v)); }
  // Unsigned values that fit int64 become Int; 18446744073709551615 does not fit and is kept as
  // its decimal digits.
  bool number_unsigned(number_unsigned_t v) override {
    if (v <= static_cast<number_unsigned_t>(INT64_MAX)) return put(JsonValue::integer(static_cast<std::int64_t>(v)));
    return put(JsonValue::big_integer(std::to_string(v)));
  }
  // So 123456789012345678901234567890, with no point or exponent, keeps its digits, while 1.0
  // stays a Float.
  bool number_float(number_float_t v, const string_t& text) override {
    // nlohmann hands integers beyond 64 bits over as floats; their text tells.
    if (text.find_first_of(".eE") == string_t::npos) return put(JsonValue::big_integer(text));
    return put(JsonValue::number(v));
  }
  bool string(string_t& v) override { return put(JsonValue::string(std::move(v))); }
  // JSON text carries no binary values, so this refuses and stops the parse.
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(JsonValue::object()); }
  // Keys wait on a stack until their value is put, so an outer key survives while a nested object
  // collects its own keys.
  bool key(string_t& v) override {
    keys_.push_back(std::move(v));
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(JsonValue::array()); }
  bool end_array() override { return close(); }
  // The message carries the byte position; returning false makes sax_parse answer false.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error = "invalid JSON at byte " + std::to_string(position) + ": " + ex.what();
    return false;
  }
  std::string error;

 private:
  // In an object, the pending key is the last one pushed, which belongs to this innermost open
  // object.
  bool put(JsonValue v) {
    if (stack_.empty()) {
      root = std::move(v);
      return true;
    }
    JsonValue& top = stack_.back();
    if (top.is_array()) {
      top.as_array().push_back(std::move(v));
    } else {
      top.set(std::move(keys_.back()), std::move(v));
      keys_.pop_back();
    }
    return true;
  }
  bool open(JsonValue v) {
    // Refused before the value grows: the parser itself does not recurse,
    // but everything that later walks the value does.
    if (stack_.size() >= kMaxJsonDepth) {
      // The check comes before the push, so at most 256 containers are ever open: depth 256 parses
      // and 257 fails.
      error = JsonTooDeep(kMaxJsonDepth).what();
      return false;
    }
    stack_.push_back(std::move(v));
    return true;
  }
  bool close() {
    // The finished container leaves the stack before put(), so put() adds it to its parent rather
    // than to itself.
    JsonValue done = std::move(stack_.back());
    stack_.pop_back();
    return put(std::move(done));
  }
  std::vector<JsonValue> stack_;
  std::vector<std::string> keys_;
};

}  // namespace

// Walks the text once, noting whether it is inside a string; the text between replacements is
// copied in slices starting at kept.
std::string repair_lone_surrogates(std::string_view text) {
  // Only a "\\u" escape can be a surrogate.
  if (text.find("\\u") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t kept = 0;  // text[kept, i) is copied as it is
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // An escaped quote never reaches this point, because the backslash branch below skips the
      // byte after it.
      in_string = !in_string;
      continue;
    }
    if (!in_string || c != '\\') continue;
    const long unit = escape_at(text, i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      // Any other escape: the escaped character is passed over with its backslash.
      ++i;
      continue;
    }
    const long next = escape_at(text, i + 6);
    // A high surrogate followed by a low one is a valid twelve-byte pair: i moves eleven bytes
    // here and the loop's ++i moves the twelfth.
    if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      i += 11;
      continue;
    }
    out.append(text.substr(kept, i - kept));
    out += "\\uFFFD";
    i += 5;
    kept = i + 1;
  }
  out.append(text.substr(kept));
  return out;
}

namespace {

// JsonValues as the plain reader builds them, as Builder would.
struct JsonValueTree {
  using Value = JsonValue;
  using Text = std::string;
  static void object(JsonValue& v) { v = JsonValue::object(); }
  static void array(JsonValue& v) { v = JsonValue::array(); }
  static bool is_object(const JsonValue& v) { return v.is_object(); }
  // The returned pointer points into the vector and is valid only until the array next grows.
  static JsonValue* item(JsonValue& array) {
    auto& items = array.as_array();
    items.emplace_back();
    return &items.back();
  }
  // A repeated key keeps its first place and takes the last value.
  static JsonValue* member(JsonValue& object, std::string key) { return &object.set(std::move(key), JsonValue()); }
  static void string(JsonValue& v, std::string s) { v = JsonValue::string(std::move(s)); }
  static void boolean(JsonValue& v, bool b) { v = JsonValue::boolean(b); }
  static void null(JsonValue& v) { v = JsonValue(); }
  static void integer(JsonValue& v, bool negative, std::uint64_t magnitude) {
    const auto i = static_cast<std::int64_t>(magnitude);
    v = JsonValue::integer(negative ? -i : i);
  }
  static void number(JsonValue& v, double d) { v = JsonValue::number(d); }
};

}  // namespace

// The plain reader's answer is used when it has one; otherwise nlohmann reads the repaired text,
// and its result or error is final. Strict mode lets nothing but whitespace follow the value.
Result<JsonValue> parse_json(std::string_view text) {
  if (std::optional<JsonValue> value = PlainJsonReader<JsonValueTree>(text, kMaxJsonDepth).read())
    return Result<JsonValue>::ok(std::move(*value));
  const std::string repaired = repair_lone_surrogates(text);
  Builder builder;
  const bool ok = nlohmann::json::sax_parse(repaired, &builder, nlohmann::json::input_format_t::json, true);
  // Builder sets error when it refuses; the generic message covers a stop that left no message.
  if (!ok) return Result<JsonValue>::fail(builder.error.empty() ? "invalid JSON" : builder.error);
  return Result<JsonValue>::ok(std::move(builder.root));
}

// Works on decoded code points, so a multi-byte character is escaped or kept as a whole.
void append_json_string(std::string& out, std::string_view s, JsonAscii ascii) {
  out += '"';
  const std::u32string cps = decode_utf8(s);
  for (char32_t cp : cps) {
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      default: break;
    }
    char buf[16];
    if (cp < 0x20 || (ascii == JsonAscii::Escape && cp >= 0x7F)) {
      // Above U+FFFF a surrogate pair is written. For U+1F600, v = 0xF600, the high unit is 0xD800
      // + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00; the twelve characters fit in
      // buf.
      if (cp >= 0x10000) {
        const char32_t v = cp - 0x10000;
        std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
      } else {
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      }
      out += buf;
      continue;
    }
    append_utf8(out, cp);
  }
  out += '"';
}

bool is_truthy(const JsonValue& v, Truthiness rule) {
  const bool js = rule == Truthiness::JavaScript;
  switch (v.kind()) {
    case JsonValue::Kind::Null: return false;
    case JsonValue::Kind::Bool: return v.as_bool();
    case JsonValue::Kind::Int: return v.as_int() != 0;
    case JsonValue::Kind::BigInt: return true;  // beyond 64 bits, never zero
    // -0.0 != 0 is false, so negative zero is false under both rules; NaN != 0 is true, so only
    // the JavaScript rule turns it false.
    case JsonValue::Kind::Float: return v.as_float() != 0 && !(js && std::isnan(v.as_float()));
    case JsonValue::Kind::String: return !v.as_string().empty();
    case JsonValue::Kind::Array: return js || !v.as_array().empty();
    case JsonValue::Kind::Object: return js || !v.as_object().empty();
  }
  return false;
}

// Uses the compact style with only the ASCII choice changed.
std::string to_json(const JsonValue& value, JsonAscii ascii) {
  JsonStyle style = kCompactStyle;
  style.ascii = ascii;
  std::string out;
  write_json(out, value, style);
  return out;
}

}  // namespace sf9::base
