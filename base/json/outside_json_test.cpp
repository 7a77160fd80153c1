#include "base/json/outside_json.h"

#include <gtest/gtest.h>

#include "base/json/json_outline.h"

#include <string>
#include <vector>

namespace sf9::base {
namespace {

using Json = nlohmann::ordered_json;

// Equal values of equal kinds all the way down (nlohmann's == holds 1 and
// 1u and 1.0 equal, and maps equal in any order).
void expect_same(const Json& got, const Json& want, const std::string& text) {
  ASSERT_EQ(got.type(), want.type()) << text;
  if (got.is_object()) {
    ASSERT_EQ(got.size(), want.size()) << text;
    auto w = want.begin();
    for (auto g = got.begin(); g != got.end(); ++g, ++w) {
      EXPECT_EQ(g.key(), w.key()) << text;
      expect_same(g.value(), w.value(), text);
    }
  } else if (got.is_array()) {
    ASSERT_EQ(got.size(), want.size()) << text;
    for (std::size_t i = 0; i < got.size(); ++i) expect_same(got[i], want[i], text);
  } else if (got.is_number_float()) {
    EXPECT_EQ(got.dump(), want.dump()) << text;  // also tells -0.0 from 0.0
  } else {
    EXPECT_EQ(got, want) << text;
  }
}

// Texts nlohmann reads, kinds of numbers and escapes of every sort among them.
const std::vector<std::string>& valid_texts() {
  static const std::vector<std::string> texts = {
      "0", "-0", "7", "-7", "999999999999999999", "-999999999999999999", "1000000000000000000",
      "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
      "123456789012345678901234567890", "0.5", "-0.0", "1e2", "1E+2", "1e-2", "2.5E-3", "87.17", "86.50",
      "1.7976931348623157e308", "4.9e-324", "1e-400", "0.1e1", "0.000000000000000001", "-1234567890.123456789",
      "0.000000000000000000000000000001", "123456789012345678901.5",
      "true", "false", "null", "\"\"", "  \t\r\n[ 1 , 2 ]\n ", "\xef\xbb\xbf[1]", "[]", "{}", "[[]]", "[{}]",
      "{\"a\": 1, \"b\": [true, false, null], \"c\": {\"d\": \"e\"}}",
      "{\"k\": 1, \"j\": 2, \"k\": {\"x\": [3]}}",
      "\"esc \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u0041 \\u00e9 \\u20AC \\u0000 end\"",
      "\"pair \\ud83d\\ude00 lone \\ud800 \\udc00 tail\\ud83d\"",
      "\"Pi\xc3\xb1" "a \xe2\x80\x94 \xf0\x9f\x93\x9a \x7f\"",
      "{\"\xc3\xb1\": \"<p class=\\\"x\\\">a&amp;b</p>\"}",
      "[\"card\", {\"learners\": [{\"id\": 1, \"terms\": [85, 86.5, 90, 88], \"component\": false}]}]",
  };
  return texts;
}

// Whatever the text, the value is the one nlohmann reads from it (lone
// surrogates repaired), kinds of numbers and order of keys included.
TEST(OutsideJson, ReadsWhatNlohmannReads) {
  for (const std::string& text : valid_texts()) {
    const Json want = Json::parse(repair_lone_surrogates(text));
    expect_same(parse_outside_json(text), want, text);
  }
}

// Text that is not one JSON document, or a number past a double, fails as
// nlohmann says it does.
TEST(OutsideJson, FailsAsNlohmannFails) {
  const std::vector<std::string> texts = {
      "", " ", "[", "]", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\": }", "{1: 2}", "{\"a\": 1,}", "01", "1.", ".5",
      "-", "+1", "1e", "1e+", "--1", "tru", "nul", "True", "\"open", "\"bad \\x escape\"", "\"\\u12\"",
      "\"raw\ncontrol\"", "\"\x80\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "[1] [2]",
      "1 x", "1e400", "-1e400", "[1]\xef\xbb\xbf", "/* c */ 1",
  };
  for (const std::string& text : texts) {
    std::string want = "no failure";
    try {
      const Json value = Json::parse(repair_lone_surrogates(text));
      (void)value;
    } catch (const Json::exception& e) {
      want = e.what();
    }
    std::string got = "no failure";
    try {
      const Json value = parse_outside_json(text);
      (void)value;
    } catch (const Json::exception& e) {
      got = e.what();
    }
    EXPECT_EQ(got, want) << text;
  }
}

// A byte order mark sends the text down nlohmann's road: both roads give the
// same value, of the same kinds, and fail alike.
TEST(OutsideJson, JsonValueIsTheSameOnBothRoads) {
  std::vector<std::string> texts = valid_texts();
  texts.insert(texts.end(), {"123456789012345678901234567890", "[1e400]", "[1,]", "\"\\ud800\"", "{\"a\": 1, \"a\": [2]}"});
  for (const std::string& text : texts) {
    if (text.starts_with("\xef\xbb\xbf")) continue;  // a second mark is not skipped
    const Result<JsonValue> plain = parse_json(text);
    const Result<JsonValue> nlohmann = parse_json("\xef\xbb\xbf" + text);
    ASSERT_EQ(static_cast<bool>(plain), static_cast<bool>(nlohmann)) << text;
    if (plain) {
      EXPECT_TRUE(plain.value() == nlohmann.value()) << text;
      EXPECT_EQ(to_json(plain.value()), to_json(nlohmann.value())) << text;
    }
  }
}

TEST(OutsideJson, DepthIsBoundedOnEveryRoad) {
  const auto nested = [](std::size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
  };
  EXPECT_NO_THROW(parse_outside_json(nested(4, "1"), 4));
  EXPECT_NO_THROW(parse_outside_json(nested(3, "{}"), 4));
  for (const std::string& text : {nested(5, "1"), nested(4, "{}"), nested(4, "[\"\\ud800\"]"), nested(9, "01")})
    EXPECT_THROW(parse_outside_json(text, 4), JsonTooDeep) << text;
}

// An array's items keep their own texts, and each text reads alone, by
// either reader, to the value its item holds: the value a library would get
// from that item written out again.
TEST(JsonOutline, ItemsReadAloneToTheirValues) {
  std::size_t outlined = 0;
  for (const std::string& item : valid_texts()) {
    if (item.starts_with("\xef\xbb\xbf")) continue;  // a mark inside an array is no JSON
    const std::string text = "[" + item + " ,\n" + item + "]";
    const std::optional<JsonOutline> outline = outline_json_array(text);
    if (!outline) continue;
    ++outlined;
    const Json value = parse_outside_json(text);
    ASSERT_EQ(outline->items.size(), 2u) << text;
    const std::size_t first = item.find_first_not_of(" \t\r\n");
    const std::string trimmed = item.substr(first, item.find_last_not_of(" \t\r\n") + 1 - first);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(outline->items[i].text, trimmed) << text;
      EXPECT_EQ(outline->items[i].is_object, value[i].is_object()) << text;
      expect_same(parse_outside_json(outline->items[i].text), value[i], text);
      EXPECT_TRUE(parse_json(outline->items[i].text).value() == parse_json(value[i].dump()).value()) << text;
    }
  }
  EXPECT_GT(outlined, valid_texts().size() / 2);  // the page's usual texts go this way
}

// The members of a map item, and what is not outlined: anything the plain
// reader leaves to nlohmann, and any text that is not an array.
TEST(JsonOutline, MembersOfMapsAndTheTextsLeftToValues) {
  using Members = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string text;
    std::vector<std::string> items;
    Members members;  // of the last item
  };
  const std::vector<Case> cases = {
      {" [ \"card\" , {\"section\": {\"class\": {\"grade\": 7}}, \"b\": \"]}\",\n \"section\" : [1, {\"x\": 2}] } ] ",
       {"\"card\"", "{\"section\": {\"class\": {\"grade\": 7}}, \"b\": \"]}\",\n \"section\" : [1, {\"x\": 2}] }"},
       {{"section", "{\"class\": {\"grade\": 7}}"}, {"b", "\"]}\""}, {"section", "[1, {\"x\": 2}]"}}},
      {"[{\"k\\u0041\": 1}]", {"{\"k\\u0041\": 1}"}, {{"kA", "1"}}},
      {"[[{\"a\": 1}], {}]", {"[{\"a\": 1}]", "{}"}, {}},
      {"[]", {}, {}},
  };
  for (const Case& c : cases) {
    const std::optional<JsonOutline> outline = outline_json_array(c.text);
    ASSERT_TRUE(outline) << c.text;
    std::vector<std::string> items;
    for (const auto& item : outline->items) items.emplace_back(item.text);
    EXPECT_EQ(items, c.items) << c.text;
    Members members;
    if (!outline->items.empty())
      for (const auto& m : outline->items.back().members) members.emplace_back(m.key, m.text);
    EXPECT_EQ(members, c.members) << c.text;
  }
  for (const std::string& text : std::vector<std::string>{"[\"card\", {\"name\": \"\\ud800\"}]", "[{\"id\": 1234567890123456789012}]", "[1e400]",
                                  "{\"a\": [1]}", "\"text\"", "7", "[1,", "[1] x", "\xef\xbb\xbf[1]",
                                  std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']')})
    EXPECT_FALSE(outline_json_array(text)) << text;
  EXPECT_TRUE(outline_json_array(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')));
}

}  // namespace
}  // namespace sf9::base
