#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/export.h"
#include "base/json/member_index.h"
#include "base/json/result.h"

namespace sf9::base {

// A JSON value as the page sent it: booleans, integers and floats stay apart,
// integers beyond 64 bits keep their exact digits, and objects keep their key
// order (a repeated key keeps its first place and its last value, as a Python
// dict does). A copy shares the original's list or map. A map of any size is
// looked up in constant time: its members are indexed as they are set.
class SF9_EXPORT JsonValue {
 public:
  enum class Kind { Null, Bool, Int, BigInt, Float, String, Array, Object };
  using Array = std::vector<JsonValue>;
  using Member = std::pair<std::string, JsonValue>;
  using Object = std::vector<Member>;

  JsonValue() = default;
  static JsonValue boolean(bool b);
  static JsonValue integer(std::int64_t i);
  static JsonValue big_integer(std::string digits);  // "-123..." beyond 64 bits
  static JsonValue number(double d);
  static JsonValue string(std::string s);
  static JsonValue array(Array items = {});
  static JsonValue object(Object members = {});

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_int() const { return kind_ == Kind::Int || kind_ == Kind::BigInt; }
  bool is_float() const { return kind_ == Kind::Float; }
  bool is_number() const { return is_int() || is_float(); }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }

  bool as_bool() const { return bool_; }
  std::int64_t as_int() const { return int_; }       // Kind::Int
  const std::string& big_digits() const { return text_; }  // Kind::BigInt
  double as_float() const { return float_; }          // Kind::Float
  // The value as a double (BigInt rounded), for Int, BigInt and Float.
  double as_number() const;
  const std::string& as_string() const { return text_; }
  const Array& as_array() const { return *array_; }
  Array& as_array() { return *array_; }
  // Changed through set() alone, which keeps the index of its keys.
  const Object& as_object() const { return object_->members; }

  // Object member by key, or nullptr (also for non-objects). Of a key that
  // JsonValue::object() was given twice, the first.
  const JsonValue* find(std::string_view key) const;
  // Sets a member of an object, keeping the place of an existing key, and
  // answers the member's value where the map holds it (until it next grows).
  JsonValue& set(std::string key, JsonValue value);

  bool operator==(const JsonValue& other) const;

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::int64_t int_ = 0;
  double float_ = 0;
  std::string text_;
  std::shared_ptr<Array> array_;
  struct IndexedObject {
    Object members;
    MemberIndex index;
  };
  std::shared_ptr<IndexedObject> object_;
};

// How deep JSON from outside the process may nest. Far beyond any section or
// setting, and shallow enough that no recursive copy, walk, dump or
// destruction of a value can exhaust a thread's stack, however small.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses one JSON text. Escaped lone surrogates become U+FFFD instead of
// failing; integers keep their exact digits; nesting deeper than
// kMaxJsonDepth fails.
SF9_EXPORT Result<JsonValue> parse_json(std::string_view text);

// Replaces escaped lone surrogates (\uD800..\uDFFF without their partner)
// inside JSON strings by \uFFFD; the rest of the text is left as it is.
SF9_EXPORT std::string repair_lone_surrogates(std::string_view text);

// The truth of a value in the language that reads it. Both: null, false, 0,
// 0.0 and "" are false, and an integer beyond 64 bits is true. JavaScript:
// NaN is false, every list and map is true. Python: NaN is true, an empty
// list or map is false.
enum class Truthiness { JavaScript, Python };
SF9_EXPORT bool is_truthy(const JsonValue& value, Truthiness rule);

enum class JsonAscii { Keep, Escape };
// A JSON string literal of UTF-8 text as Python's json.dumps writes it: the
// two-character escapes, \u escapes for other controls and, with
// JsonAscii::Escape (ensure_ascii), for everything outside printable ASCII (a
// surrogate pair beyond U+FFFF).
SF9_EXPORT void append_json_string(std::string& out, std::string_view text, JsonAscii ascii);
// Compact JSON text (",", ":" without blanks, as JSON.stringify writes it).
SF9_EXPORT std::string to_json(const JsonValue& value, JsonAscii ascii = JsonAscii::Keep);

}  // namespace sf9::base
