// The page keeps whatever keys the styling holds, and a payload is read and
// looked up for every preview: a style of 160,000 keys renders in a small
// share of the time it took while each lookup searched the keys one by one
// (48 s). CPU time, which a loaded machine does not stretch as it stretches
// the clock.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "base/json/json_value.h"
#include "base/testing/bounded_run.h"
#include "card_render/card_render.h"

namespace sf9::card_render {
namespace {

constexpr std::size_t kKeys = 160000;
constexpr double kCpuBound = 10;  // seconds; well under 1 s here

// `"<prefix>0":"#ccc","<prefix>1":"#ccc",...`: members that match no cell.
std::string many_members(const std::string& prefix) {
  std::string text;
  for (std::size_t i = 0; i < kKeys; ++i) text += "\"" + prefix + std::to_string(i) + "\":\"#ccc\",";
  return text;
}

TEST(LargeStyle, ManyKeysRenderInTimeInProportionToTheirSize) {
  const std::string learner =
      R"({"id": 1, "name": "DELA CRUZ, JUAN", "rows": [{"key": "math", "label": "Mathematics", "terms": [90, 91, 92]}]})";
  const struct {
    const char* where;
    std::string style;
    const char* printed;  // what the style's one real entry puts on the card
  } cases[] = {
      {"the style itself", "{" + many_members("k") + R"("table": {"grades": {"fill": {"math:1": "#abcdef"}}}})",
       "background-color: #abcdef;"},
      {"the parts", R"({"parts": {)" + many_members("part") + R"("masthead": {"color": "#123456"}}})",
       "color: #123456;"},
      {"the fills", R"({"table": {"grades": {"fill": {)" + many_members("row:") + R"("math:1": "#abcdef"}}}})",
       "background-color: #abcdef;"},
      {"the row heights", R"({"table": {"grades": {"rows": {)" + many_members("r") + R"("math": 9.25}}}})",
       "height: 9.25mm;"},
  };
  for (const auto& c : cases) {
    const std::string payload = R"({"section": {"style": )" + c.style + R"(}, "learners": [)" + learner + "]}";
    ASSERT_GT(payload.size(), 2u << 20) << c.where;
    const base::testing::Outcome out = base::testing::in_child([&] {
      const std::clock_t start = std::clock();
      const auto parsed = base::parse_json(payload);
      if (!parsed) return "not read: " + parsed.error();
      const std::string html = build(parsed.value());
      if (html.find(c.printed) == std::string::npos) return std::string("the card lacks ") + c.printed;
      const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
      if (seconds > kCpuBound) return "took " + std::to_string(seconds) + " s of CPU time";
      return std::string();
    });
    EXPECT_TRUE(out.wanted) << c.where << ": " << out.detail;
  }
}

}  // namespace
}  // namespace sf9::card_render
