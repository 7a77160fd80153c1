/*
 * Exercises the library's entries end to end. It covers build and cards over payloads of every
 * shape, the card root's class and learner id, the choice of page one by form, each learner's own
 * rows, and file_name_for's cleaning of the class fields. It also checks the section bounds that
 * refuse a payload before any card.
 */
#include <gtest/gtest.h>

#include "card_render/card_render.h"
#include "card_render/card_test_support.h"

namespace sf9::card_render {
namespace {

using testing::count_of;
using testing::json;

// Made on first use: PRINT_CSS is built by another file's static initializer.
const std::string& style_only() {
  // A namespace-scope constant here could be built before PRINT_CSS, since initialization order
  // across files is unspecified.
  static const std::string text = "<style>" + PRINT_CSS + "</style>";
  return text;
}

// None of these payloads holds a learner map: no payload, a non-list "learners", a map in place of
// the list, or only non-map entries. The stylesheet alone remains.
TEST(Build, PayloadWithoutLearnerMapsGivesTheStylesheetAlone) {
  for (const char* payload : {"{}", "null", "[]", "\"text\"", "12", R"({"learners": []})",
                              R"({"learners": {"a": {}}})", R"({"learners": [1, "x", null, []]})",
                              R"({"section": [], "learners": "none"})"}) {
    EXPECT_EQ(build(json(payload)), style_only()) << payload;
    EXPECT_EQ(cards(json(payload)), "") << payload;
  }
}

TEST(Build, TwoLearnersGiveTwoAdjacentCards) {
  // The entries "skip me" and 7 are passed over, so the two map learners print as adjacent cards
  // in list order.
  const JsonValue payload = json(R"({"learners": [{"id": "a1"}, "skip me", 7, {"id": "b2"}]})");
  const std::string html = build(payload);
  ASSERT_TRUE(html.starts_with(style_only()));
  const std::string body = html.substr(style_only().size());
  EXPECT_EQ(body, cards(payload));
  EXPECT_EQ(count_of(body, "<div class=\"sf9-doc\""), 2u);
  EXPECT_TRUE(body.starts_with(R"(<div class="sf9-doc" data-learner="a1"><section class="sf9-page sf9-page--one">)"));
  // The second card opens right after the first card's closing section and div, with nothing
  // between.
  EXPECT_NE(body.find(R"(</section></div><div class="sf9-doc" data-learner="b2"><section)"), std::string::npos);
  EXPECT_TRUE(body.ends_with("</section></div>"));
  EXPECT_EQ(count_of(body, "<section class=\"sf9-page sf9-page--one\">"), 2u);
  EXPECT_EQ(count_of(body, "<section class=\"sf9-page sf9-page--two\">"), 2u);
  EXPECT_EQ(count_of(html, "<style>"), 1u) << "the stylesheet comes once per call";
}

// The id prints as text: 12.0 as "12", null as empty, [1,2] as "1,2" and {} as "[object Object]".
// The root attribute does not blank empty-looking values.
TEST(Build, CardRootClassAndLearnerId) {
  const struct {
    const char* hide_lines;
    const char* id;
    const char* want;
  } cases[] = {
      {"1", "12", R"(<div class="sf9-doc no-lines" data-learner="12">)"},
      {"\"0\"", "12.0", R"(<div class="sf9-doc no-lines" data-learner="12">)"},
      {"true", R"("a\"b&c")", R"(<div class="sf9-doc no-lines" data-learner="a&quot;b&amp;c">)"},
      {"0", "null", R"(<div class="sf9-doc" data-learner="">)"},
      {"\"\"", "[1,2]", R"(<div class="sf9-doc" data-learner="1,2">)"},
      {"null", "{}", R"(<div class="sf9-doc" data-learner="[object Object]">)"},
  };
  for (const auto& c : cases) {
    // The case's texts are spliced in as section.print.hide.lines and as the id of the one
    // learner.
    const JsonValue payload = json(std::string(R"({"section": {"print": {"hide": {"lines": )") + c.hide_lines +
                                   R"(}}}, "learners": [{"id": )" + c.id + "}]}");
    EXPECT_TRUE(cards(payload).starts_with(c.want)) << c.hide_lines << " " << c.id;
  }
  // A missing id is the empty text too; lines are no part, so nothing is hidden on their account.
  const std::string html = cards(json(R"({"section": {"print": {"hide": {"lines": 1}}}, "learners": [{}]})"));
  EXPECT_TRUE(html.starts_with(R"(<div class="sf9-doc no-lines" data-learner="">)"));
  EXPECT_EQ(html.find("data-hidden"), std::string::npos);
}

TEST(Build, FormChoosesPageOne) {
  const struct {
    const char* form;
    bool senior_high;
  } cases[] = {
      {R"("shs")", true},      {R"("shs_sem")", true}, {R"("shs_type")", true}, {R"("k10")", false},
      {R"("SHS")", false},     {R"("shs ")", false},   {"null", false},         {R"(["shs"])", false},
  };
  // Only the exact lowercase forms shs, shs_sem and shs_type give the senior-high title. "SHS",
  // "shs " with a trailing space, null and a list fall back to the other page one.
  for (const auto& c : cases) {
    const std::string html =
        cards(json(std::string(R"({"section": {"form": )") + c.form + R"(}, "learners": [{}]})"));
    EXPECT_EQ(html.find(">LEARNER'S PERFORMANCE REPORT</div>") != std::string::npos, c.senior_high) << c.form;
    EXPECT_EQ(html.find(">LEARNERS'S PERFORMANCE REPORT</div>") != std::string::npos, !c.senior_high) << c.form;
    // Page two is the same for every form.
    EXPECT_NE(html.find(R"(<section class="sf9-page sf9-page--two"><div class="sf9-sec" data-part="attSec">)"),
              std::string::npos);
  }
  EXPECT_EQ(count_of(cards(json(R"({"learners": [{}]})")), "sf9-grades--"), 0u);
}

TEST(Build, EachLearnerReadsItsOwnRows) {
  const std::string html = cards(json(R"({"learners": [
      {"rows": [{"key": "math", "label": "Math"}]},
      {"rows": [{"key": "sci", "label": "Science"}]}]})"));
  // The search starts at 1 so it skips the first card's root div at offset 0.
  const std::size_t second = html.find("<div class=\"sf9-doc\"", 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(html.substr(0, second).find(R"(data-area="math")"), std::string::npos);
  EXPECT_EQ(html.substr(0, second).find(R"(data-area="sci")"), std::string::npos);
  EXPECT_NE(html.substr(second).find(R"(data-area="sci")"), std::string::npos);
}

// Each case is placed under section.class. For example, " 10 " trims to 10, "2024/2025" loses its
// slash, and grade 0 still prints while null drops the grade. ["x", 1] joins to "x1" once the
// comma is dropped. "." leaves an empty section and so a double space. Letters and digits outside
// ASCII, such as ñ, ½ and 七, are kept.
TEST(FileName, FromTheClass) {
  const struct {
    const char* cls;
    const char* want;
  } cases[] = {
      {R"({"grade": 7, "section": "Sampaguita", "school_year": "2024-2025"})", "SF9 Grade 7 Sampaguita 2024-2025"},
      {R"({"grade": " 10 ", "section": "Narra B.", "school_year": "2024/2025"})", "SF9 Grade 10 Narra B 20242025"},
      {R"({"grade": 7, "section": ".", "school_year": "2024-2025"})", "SF9 Grade 7  2024-2025"},
      {R"({"grade": 0})", "SF9 Grade 0"},
      {R"({"grade": null})", "SF9"},
      {R"({"grade": 7.0, "section": "Sampaguita – A"})", "SF9 Grade 7 Sampaguita  A"},
      {R"({"section": "Tab\there\nline"})", "SF9 Tabhereline"},
      {R"({"section": "Niño_ñ ½ Ⅻ 七"})", "SF9 Niño_ñ ½ Ⅻ 七"},
      {R"({"section": "a/b\\c:d*e?f\"g<h>i|j"})", "SF9 abcdefghij"},
      {R"({"section": "  ", "school_year": "!!"})", "SF9"},
      {R"({"grade": true, "section": ["x", 1]})", "SF9 Grade true x1"},
      {R"({"grade": "../..", "section": "etc"})", "SF9 Grade  etc"},
      {R"("grade 7")", "SF9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_name_for(json(std::string(R"({"section": {"class": )") + c.cls + "}}")), c.want) << c.cls;
  }
  // Without a section map there is no class, so the name is "SF9" alone.
  for (const char* payload : {"null", "[]", "{}", R"({"section": 3})"}) EXPECT_EQ(file_name_for(json(payload)), "SF9");
}

}  // namespace
}  // namespace sf9::card_render

namespace sf9::card_render {
namespace {

// `n` copies of `item`, as a JSON list.
std::string list_of(std::size_t n, const std::string& item) {
  // Only the first item goes without a leading comma; n = 3 with item "0" gives "[0,0,0]".
  std::string out = "[";
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out + "]";
}

// A payload beyond what a section holds is refused with a sentence before any
// card is built; one at the bounds prints.
TEST(Build, PayloadBeyondASectionIsRefused) {
  // The shared start of every refusal; counts print with thousands separators, as in "1,001".
  const std::string refused = "These cards cannot be printed: the section has ";
  const struct {
    const char* what;
    std::string payload;
    // Each case exceeds one bound by one entry or more, for learners (1,000), periods (12) or a
    // later learner's areas (50). Entries that are not maps still count as learners.
    std::string sentence;  // empty: printed
  } cases[] = {
      {"learners", R"({"learners": )" + list_of(1001, "{}") + "}",
       refused + "1,001 learners, and a section holds at most 1,000."},
      {"entries that are no learner count too", R"({"learners": )" + list_of(1001, "0") + "}",
       refused + "1,001 learners, and a section holds at most 1,000."},
      {"periods", R"({"section": {"form": "shs", "periods": )" + list_of(20000, "\"P\"") + R"(}, "learners": [{}]})",
       refused + "20,000 grading periods, and a section holds at most 12."},
      {"one period too many", R"({"section": {"periods": )" + list_of(13, "\"P\"") + R"(}, "learners": [{}]})",
       refused + "13 grading periods, and a section holds at most 12."},
      {"areas of a later learner", R"({"learners": [{}, {"rows": )" + list_of(51, "{}") + "}]}",
       refused + "51 learning areas, and a section holds at most 50."},
      {"at every bound", R"({"section": {"form": "shs", "periods": )" + list_of(12, "\"P\"") + R"(}, "learners": [{"rows": )" +
                             list_of(50, "{}") + "}," + list_of(999, "{}").substr(1) + "}",
       ""},
  };
  for (const auto& c : cases) {
    const JsonValue payload = json(c.payload);
    if (c.sentence.empty()) {
      // A payload exactly at every bound prints one card per learner, 1,000 in all.
      EXPECT_EQ(count_of(build(payload), "<div class=\"sf9-doc\""), 1000u) << c.what;
      continue;
    }
    // build must throw; the message must be the exact sentence the page shows.
    try {
      build(payload);
      ADD_FAILURE() << c.what << ": printed";
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.sentence) << c.what;
    }
  }
}

}  // namespace
}  // namespace sf9::card_render
