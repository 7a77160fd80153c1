// Payloads of a few megabytes whose maps and lists hold many entries: the page
// keeps whatever keys the styling and the section hold, and a payload is read
// and rendered for every preview. Each renders in a small share of the time it
// took while each lookup searched the keys one by one (48 s) or each card
// read every subject group again (47 s). CPU time, which a loaded machine
// does not stretch as it stretches the clock.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "base/json/json_value.h"
#include "base/testing/bounded_run.h"
#include "base/testing/colliding_keys.h"
#include "card_render/card.h"
#include "card_render/card_render.h"
#include "card_render/card_test_support.h"

namespace sf9::card_render {
namespace {

constexpr double kCpuBound = 10;  // seconds; well under 1 s here

// Reads and renders the payload's text under the caps; empty when the cards
// hold `printed` and took no more than the bound.
std::string rendered_in_time(const std::string& payload, const std::string& printed) {
  const base::testing::Outcome out = base::testing::in_child([&] {
    const std::clock_t start = std::clock();
    const auto parsed = base::parse_json(payload);
    if (!parsed) return "not read: " + parsed.error();
    const std::string html = build(parsed.value());
    if (html.find(printed) == std::string::npos) return "the cards lack " + printed;
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (seconds > kCpuBound) return "took " + std::to_string(seconds) + " s of CPU time";
    return std::string();
  });
  return out.wanted ? "" : out.detail.empty() ? "failed" : out.detail;
}

// `"<prefix>0":"#ccc","<prefix>1":"#ccc",...`: 160,000 members that match no cell.
std::string many_members(const std::string& prefix) {
  std::string text;
  for (std::size_t i = 0; i < 160000; ++i) text += "\"" + prefix + std::to_string(i) + "\":\"#ccc\",";
  return text;
}

// The same for 100,000 keys made to share one std::hash value; empty where
// std::hash is not the function they are made for.
std::string members_sharing_std_hash() {
  std::string text;
  for (const std::string& key : base::testing::keys_sharing_std_hash(100000))
    text += base::testing::json_string(key) + ":\"#ccc\",";
  return text;
}

TEST(LargePayload, StyleOfManyKeys) {
  const std::string learner =
      R"({"id": 1, "name": "DELA CRUZ, JUAN", "rows": [{"key": "math", "label": "Mathematics", "terms": [90, 91, 92]}]})";
  const struct {
    const char* where;
    std::string style;
    const char* printed;  // what the style's one real entry puts on the card
  } cases[] = {
      {"the style itself", "{" + many_members("k") + R"("table": {"grades": {"fill": {"math:1": "#abcdef"}}}})",
       "background-color: #abcdef;"},
      {"keys sharing the standard hash",
       "{" + members_sharing_std_hash() + R"("table": {"grades": {"fill": {"math:1": "#abcdef"}}}})",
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
    EXPECT_EQ(rendered_in_time(payload, c.printed), "") << c.where;
  }
}

// Subject groups are read once for the whole class, not once for each card.
TEST(LargePayload, ManyGroupsOverManyCards) {
  std::string groups;
  for (int i = 0; i < 80000; ++i) groups += R"({"key": "g)" + std::to_string(i) + R"(", "label": "x"},)";
  groups += R"({"key": "core", "label": "Core Subjects"})";
  std::string learners;
  for (int i = 0; i < 1000; ++i)
    learners += std::string(i > 0 ? "," : "") + R"({"rows": [{"key": "oral", "group": "core", "label": "Oral"}]})";
  const std::string payload =
      R"({"section": {"form": "shs", "groups": [)" + groups + R"(]}, "learners": [)" + learners + "]}";
  ASSERT_GT(payload.size(), 2u << 20);
  EXPECT_EQ(rendered_in_time(payload, "Core Subjects</td>"), "");
}

// The cards of one payload share one reading of the groups, and print what
// each card reading them alone prints: the later label of a repeated key,
// the key itself for a group without an entry, entries that are not maps
// passed over.
TEST(LargePayload, SharedGroupsPrintAsEachCardAlone) {
  const JsonValue payload = card_render::testing::json(R"({"section": {"form": "shs", "groups": [
      {"key": "A", "label": "first"}, "junk", {"key": "B"}, {"key": "A", "label": "Core & <Applied>"}]},
    "learners": [{"id": 1, "rows": [{"key": "r1", "group": "A"}, {"key": "r2", "group": "B"}, {"key": "r3", "group": "C"}]},
                 {"id": 2, "rows": [{"key": "r4", "group": "C"}, {"key": "r5", "group": "A"}]}]})");
  std::string alone;
  for (const JsonValue& learner : payload.find("learners")->as_array()) Card(*payload.find("section"), learner).render(alone);
  EXPECT_EQ(cards(payload), alone);
  for (const char* caption : {">Core &amp; &lt;Applied&gt;</td>", "data-cell=\"grades:group-B:0\"></td>", ">C</td>"})
    EXPECT_NE(alone.find(caption), std::string::npos) << caption;
}

}  // namespace
}  // namespace sf9::card_render
