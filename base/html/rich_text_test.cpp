/*
 * Checks rich() against the shared case table and _rich_style on hand-built attribute lists.
 */
#include <gtest/gtest.h>

#include "base/html/rich_text.h"
#include "base/html/rich_text_cases.h"

namespace sf9::base::html {
namespace {

TEST(RichText, EdgeCases) {
  for (const auto& c : RICH_CASES) EXPECT_EQ(rich(c.input), c.output) << c.label;
}

TEST(RichText, StyleAttributeRebuilt) {
  using A = std::vector<HtmlAttribute>;
  EXPECT_EQ(_rich_style(A{}), "");
  EXPECT_EQ(_rich_style(A{{"style", std::nullopt}}), "");
  EXPECT_EQ(_rich_style(A{{"style", "color:red"}, {"class", "x"}}), " style=\"color: red;\"");
  // No piece holds a colon, so nothing is recorded and no attribute comes out.
  EXPECT_EQ(_rich_style(A{{"style", "a;b;;color"}}), "");
  EXPECT_EQ(_rich_style(A{{"style", "\xC2\xA0" "Color\xE3\x80\x80:\tblue\xC2\xA0"}}), " style=\"color: blue;\"");
  // Only the first colon splits, so the value is "a:b".
  EXPECT_EQ(_rich_style(A{{"style", "color: a:b"}}), " style=\"color: a:b;\"");
}

}  // namespace
}  // namespace sf9::base::html
