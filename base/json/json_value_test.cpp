/*
 * Tests parse_json, to_json, append_json_string and is_truthy against fixed cases. Kinds and exact
 * big integers survive a round trip, and a repeated key keeps its first place and its last value.
 * Lone surrogate escapes become U+FFFD, string escaping matches Python's json.dumps with and
 * without ensure_ascii, and truth follows each language's rule. The last tests feed invalid and
 * deeply nested texts and check that nesting stops at kMaxJsonDepth with a fixed message.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/json/json_value.h"

namespace sf9::base {
namespace {

TEST(JsonValue, KeepsKindsAndExactIntegers) {
  // f is 2^64 - 1, which fits unsigned but not int64, so it is kept as digits just like d; b's 1.0
  // stays a Float and is written back as 1.0.
  auto r = parse_json(R"({"a":1,"b":1.0,"c":true,"d":123456789012345678901234567890,"e":-5,"f":18446744073709551615})");
  ASSERT_TRUE(r) << r.error();
  const JsonValue& v = r.value();
  EXPECT_EQ(v.find("a")->kind(), JsonValue::Kind::Int);
  EXPECT_EQ(v.find("b")->kind(), JsonValue::Kind::Float);
  EXPECT_EQ(v.find("c")->kind(), JsonValue::Kind::Bool);
  EXPECT_EQ(v.find("d")->big_digits(), "123456789012345678901234567890");
  EXPECT_EQ(v.find("e")->as_int(), -5);
  EXPECT_EQ(v.find("f")->big_digits(), "18446744073709551615");
  EXPECT_EQ(to_json(v), R"({"a":1,"b":1.0,"c":true,"d":123456789012345678901234567890,"e":-5,"f":18446744073709551615})");
}

TEST(JsonValue, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  auto r = parse_json(R"({"x":1,"y":2,"x":3})");
  ASSERT_TRUE(r);
  EXPECT_EQ(to_json(r.value()), R"({"x":3,"y":2})");
}

TEST(JsonValue, LoneSurrogatesBecomeReplacementCharacter) {
  // In the third case a valid pair decodes to one four-byte character; in the fifth, two high
  // surrogates, each without a low partner, give two replacements.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(["\ud800"])", "[\"\xEF\xBF\xBD\"]"},
      {R"(["a\udc00b"])", "[\"a\xEF\xBF\xBD" "b\"]"},
      {R"(["\ud83d\ude00"])", "[\"\xF0\x9F\x98\x80\"]"},
      {R"(["\\ud800"])", R"(["\\ud800"])"},  // an escaped backslash, not an escape
      {R"(["\ud800\ud800"])", "[\"\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
  };
  for (const auto& c : cases) {
    auto r = parse_json(c.in);
    ASSERT_TRUE(r) << c.in << ": " << r.error();
    EXPECT_EQ(to_json(r.value()), c.out) << c.in;
  }
}

// The solidus is never escaped, and 0x7F is kept unless ASCII output is asked for.
TEST(JsonString, EscapesAsPythonsJsonDumps) {
  const struct {
    const char* text;
    const char* kept;
    const char* ascii;
  } cases[] = {
      {"plain", R"("plain")", R"("plain")"},
      {"q\"b\\s/", R"("q\"b\\s/")", R"("q\"b\\s/")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")", R"("\n\r\t\b\f")"},
      {"\x01\x1f", R"("\u0001\u001f")", R"("\u0001\u001f")"},
      {"\x7f", "\"\x7f\"", R"("\u007f")"},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\"", R"("caf\u00e9")"},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", R"("\ud83d\ude00")"},
  };
  for (const auto& c : cases) {
    std::string kept, ascii;
    append_json_string(kept, c.text, JsonAscii::Keep);
    append_json_string(ascii, c.text, JsonAscii::Escape);
    EXPECT_EQ(kept, c.kept) << c.text;
    EXPECT_EQ(ascii, c.ascii) << c.text;
  }
}

TEST(JsonValue, TruthInJavaScriptAndInPython) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both zeros are false under each rule; NaN and empty containers are where the two rules give
  // different answers.
  const struct {
    JsonValue value;
    bool js;
    bool py;
  } cases[] = {
      {JsonValue(), false, false},
      {JsonValue::boolean(false), false, false},
      {JsonValue::boolean(true), true, true},
      {JsonValue::integer(0), false, false},
      {JsonValue::integer(-3), true, true},
      {JsonValue::big_integer("123456789012345678901234567890"), true, true},
      {JsonValue::number(0.0), false, false},
      {JsonValue::number(-0.0), false, false},
      {JsonValue::number(0.5), true, true},
      {JsonValue::number(nan), false, true},  // the languages part here
      {JsonValue::string(""), false, false},
      {JsonValue::string("0"), true, true},
      {JsonValue::array(), true, false},  // and here
      {JsonValue::array({JsonValue()}), true, true},
      {JsonValue::object(), true, false},
      {JsonValue::object({{"a", JsonValue()}}), true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_truthy(c.value, Truthiness::JavaScript), c.js) << to_json(c.value);
    EXPECT_EQ(is_truthy(c.value, Truthiness::Python), c.py) << to_json(c.value);
  }
}

TEST(JsonValue, RefusesInvalidText) {
  // The cases are an empty text, an unclosed object, a trailing comma, a cut-off literal and a
  // missing colon.
  for (const char* bad : {"", "{", "[1,]", "nul", "{\"a\" 1}"}) EXPECT_FALSE(parse_json(bad)) << bad;
}

// Lists and maps nested `depth` levels deep, around one value.
std::string nested_json(std::size_t depth, bool maps = false) {
  // nested_json(2) is [[1]] and nested_json(2, true) is {"k":{"k":1}}.
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += maps ? "{\"k\":" : "[";
  text += "1";
  for (std::size_t i = 0; i < depth; ++i) text += maps ? "}" : "]";
  return text;
}

TEST(JsonValue, NestingIsBoundedBeforeAnyValueIsBuilt) {
  for (const bool maps : {false, true}) {
    // Exactly kMaxJsonDepth levels parse, for lists and for maps alike.
    EXPECT_TRUE(parse_json(nested_json(kMaxJsonDepth, maps))) << maps;
    for (const std::size_t depth : {kMaxJsonDepth + 1, std::size_t{100000}}) {
      // One level too many and a hundred thousand levels both fail with the same message, because
      // the bound is checked as each container opens.
      const auto r = parse_json(nested_json(depth, maps));
      ASSERT_FALSE(r) << depth;
      // The message names the bound that JsonTooDeep was given.
      EXPECT_EQ(r.error(), "the JSON nests deeper than 256 levels");
    }
  }
  // An unclosed deep text is refused as deep, not walked.
  EXPECT_FALSE(parse_json(std::string(1000000, '[')));
}

}  // namespace
}  // namespace sf9::base
