/*
 * Checks that write_json produces exactly the same text from a JsonValue and from an nlohmann
 * value holding the same data, under each preset style and its ASCII-escaping variant. It also
 * checks that a binary value is written only under the dump style and throws under the others.
 */
#include "base/json/json_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace sf9::base {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One value in both models: the styles differ in their separators, their
// non-finite floats and their escapes, and not by the model.
JsonValue sample_value() {
  // Covers negative integers, a float that Python writes in exponent form, NaN, both infinities, a
  // bool, null and empty containers. It also has a non-ASCII key and a string with multi-byte
  // characters, a control byte, a quote, a backslash and a newline.
  JsonValue::Array items = {JsonValue::integer(1), JsonValue::integer(-2), JsonValue::number(0.1),
                            JsonValue::number(1e16), JsonValue::number(kNan), JsonValue::number(kInf),
                            JsonValue::number(-kInf), JsonValue::boolean(true), JsonValue(), JsonValue::array(),
                            JsonValue::object()};
  return JsonValue::object({{"a", JsonValue::array(items)},
                            {"\xc3\xb1", JsonValue::string("\xc3\xa9\xf0\x9f\x98\x80\x01\"\\\n")}});
}

Json sample_json() {
  // Must hold the same members in the same order as sample_value, since both are checked against a
  // single expected text.
  return Json::object({{"a", Json::array({1, -2, 0.1, 1e16, kNan, kInf, -kInf, true, nullptr, Json::array(),
                                          Json::object()})},
                       {"\xc3\xb1", "\xc3\xa9\xf0\x9f\x98\x80\x01\"\\\n"}});
}

// Takes the style by value, so the preset constant is left unchanged.
JsonStyle ascii(JsonStyle style) {
  style.ascii = JsonAscii::Escape;
  return style;
}

TEST(JsonWriter, EachStyleWritesItsOwnText) {
  const struct {
    const char* name;
    JsonStyle style;
    std::string text;
  } cases[] = {
      {"compact", kCompactStyle,
       "{\"a\":[1,-2,0.1,1e+16,null,null,null,true,null,[],{}],"
       "\"\xc3\xb1\":\"\xc3\xa9\xf0\x9f\x98\x80\\u0001\\\"\\\\\\n\"}"},
      {"compact, ASCII", ascii(kCompactStyle),
       "{\"a\":[1,-2,0.1,1e+16,null,null,null,true,null,[],{}],"
       "\"\\u00f1\":\"\\u00e9\\ud83d\\ude00\\u0001\\\"\\\\\\n\"}"},
      // Python's json.dumps(value, ensure_ascii=False) and json.dumps(value)
      {"python", kPythonStyle,
       "{\"a\": [1, -2, 0.1, 1e+16, NaN, Infinity, -Infinity, true, null, [], {}], "
       "\"\xc3\xb1\": \"\xc3\xa9\xf0\x9f\x98\x80\\u0001\\\"\\\\\\n\"}"},
      {"python, ASCII", ascii(kPythonStyle),
       "{\"a\": [1, -2, 0.1, 1e+16, NaN, Infinity, -Infinity, true, null, [], {}], "
       "\"\\u00f1\": \"\\u00e9\\ud83d\\ude00\\u0001\\\"\\\\\\n\"}"},
      {"dump", kDumpStyle, sample_json().dump()},
  };
  // Each case is written from both models, so a difference between the models fails the same
  // expected text.
  for (const auto& c : cases) {
    std::string from_json;
    write_json(from_json, sample_json(), c.style);
    EXPECT_EQ(from_json, c.text) << c.name;
    std::string from_value;
    write_json(from_value, sample_value(), c.style);
    EXPECT_EQ(from_value, c.text) << c.name;
  }
}

TEST(JsonWriter, AValueWithoutTextIsDumpedOnlyInTheDumpStyle) {
  // Binary data is a value that JSON has no text for.
  const Json bytes = Json::binary({1, 2});
  std::string out;
  write_json(out, bytes, kDumpStyle);
  EXPECT_EQ(out, bytes.dump());
  // Only the dump float style may write a value that has no JSON text; every other style must
  // throw.
  for (const JsonStyle& style : {kCompactStyle, kPythonStyle}) {
    std::string text;
    EXPECT_THROW(write_json(text, bytes, style), std::invalid_argument);
  }
}

}  // namespace
}  // namespace sf9::base
