/*
 * Checks that rich() sanitises text values exactly as the shared base cases expect, and that null,
 * numbers, booleans and lists print as their String(v) form, a list being joined by commas before
 * its tags are balanced.
 */
#include <gtest/gtest.h>

#include "base/html/rich_text_cases.h"
#include "card_render/rich_value.h"

namespace sf9::card_render {
namespace {

TEST(RichValue, TextValuesPrintAsTheirText) {
  for (const auto& c : base::html::RICH_CASES)
    EXPECT_EQ(rich(JsonValue::string(c.input)), c.output) << c.label;
}

TEST(RichValue, NonTextValues) {
  EXPECT_EQ(rich(JsonValue()), "");
  EXPECT_EQ(rich(JsonValue::number(85.0)), "85");
  EXPECT_EQ(rich(JsonValue::boolean(false)), "false");
  auto list = base::parse_json(R"(["<b>x", "y</b>"])");
  ASSERT_TRUE(list);
  EXPECT_EQ(rich(list.value()), "<b>x,y</b>");
  std::string out = "[";
  append_rich(out, JsonValue::string("<i>a"));
  out += "]";
  EXPECT_EQ(out, "[<i>a</i>]");
}

}  // namespace
}  // namespace sf9::card_render
