/*
 * Tests the payload readers on malformed and well-formed input. The malformed cases check that
 * every CardView field falls back to an empty map, an empty list, k10, the default periods or
 * null. The well-formed cases compare addresses to show the views refer into the payload rather
 * than copy it. Further tables pin card_form's exact matching, period_labels' String() conversion,
 * and seal_position's rule that only an absent key takes its default.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "card_render/records.h"

namespace sf9::card_render {
namespace {

// A parse failure is reported, and the test then goes on with a null value, so one bad literal
// does not hide the other cases.
JsonValue J(std::string_view json) {
  auto parsed = base::parse_json(json);
  EXPECT_TRUE(parsed) << json;
  return parsed ? parsed.value() : JsonValue();
}

// Holds only for a map with no members, which is how a missing or wrongly shaped map reads.
bool empty_map(const JsonValue& v) { return v.is_object() && v.as_object().empty(); }

TEST(Records, WrongShapesReadAsEmpty) {
  // Every shape the page could send where a map or a list belongs.
  const char* payloads[] = {
      "null", "[]", "7", "\"text\"", "true", "{}",
      R"({"section": [1], "learners": {"a": 1}})",
      R"({"section": 3.5, "learners": "abc"})",
      R"({"section": null, "learners": null})",
      R"({"section": {"school": [], "class": "x", "months": {}, "descriptors": 1, "style": [],
                      "print": "p", "form": 1, "periods": {}, "groups": "g"},
          "learners": [null, 1, "x", [], {}]})",
      R"({"section": {"style": {"parts": [], "table": 1}, "print": {"hide": "all", "nudge": []}},
          "learners": [{}]})",
  };
  for (const char* text : payloads) {
    const JsonValue payload = J(text);
    const PayloadView view = read_payload(payload);
    EXPECT_TRUE(view.section.is_object()) << text;
    // Payloads whose learners are not a list yield no learners, so for those only the section
    // check above runs. Non-map learners such as null or 1 still get a card, and each reads as an
    // empty map.
    for (const JsonValue& learner : view.learners) {
      const CardView card(view.section, learner);
      EXPECT_TRUE(empty_map(card.school)) << text;
      EXPECT_TRUE(empty_map(card.school_class)) << text;
      EXPECT_TRUE(card.months.empty()) << text;
      EXPECT_TRUE(card.descriptors.empty()) << text;
      EXPECT_TRUE(empty_map(card.part_styles)) << text;
      EXPECT_TRUE(empty_map(card.tables)) << text;
      EXPECT_TRUE(empty_map(card.hide)) << text;
      EXPECT_TRUE(empty_map(card.nudge)) << text;
      EXPECT_TRUE(card.learner.is_object()) << text;
      EXPECT_EQ(card.form, "k10") << text;
      EXPECT_EQ(card.periods, (std::vector<std::string>{"T1", "T2", "T3"})) << text;
      EXPECT_TRUE(card.groups.empty()) << text;
      EXPECT_TRUE(card.units_total.is_null()) << text;
    }
  }
  EXPECT_TRUE(read_payload(J(R"({"learners": "abc"})")).learners.empty());
  // read_payload keeps every entry, so the count is 3 even though only the last entry is a map.
  EXPECT_EQ(read_payload(J(R"({"learners": [null, 1, {}]})")).learners.size(), 3u);  // the caller skips non-maps
}

TEST(Records, ViewRefersToThePayload) {
  const JsonValue section = J(R"({
    "school": {"name": "Rizal HS"}, "class": {"grade": 7}, "months": ["Jun", "Jul"],
    "descriptors": ["x", {"scale": "90-100"}],
    "style": {"parts": {"title": {"bold": true}}, "table": {"grades": {}}},
    "print": {"hide": {"lines": 1}, "nudge": {"x": 2.5}},
    "form": "shs_sem", "periods": [1, null, "Q3"], "groups": [{"key": "core"}], "units_total": 0})");
  const JsonValue learner = J(R"({"id": 12, "name": "Ana"})");
  const CardView card(section, learner);
  // Equal addresses prove each field refers to the payload's own value rather than to a copy or to
  // the shared empty one.
  EXPECT_EQ(&card.school, section.find("school"));
  EXPECT_EQ(&card.school_class, section.find("class"));
  EXPECT_EQ(&card.months, &section.find("months")->as_array());
  EXPECT_EQ(card.descriptors.size(), 2u);
  EXPECT_EQ(&card.part_styles, section.find("style")->find("parts"));
  EXPECT_EQ(&card.tables, section.find("style")->find("table"));
  EXPECT_EQ(&card.hide, section.find("print")->find("hide"));
  EXPECT_EQ(&card.nudge, section.find("print")->find("nudge"));
  EXPECT_EQ(&card.learner, &learner);
  EXPECT_EQ(card.form, "shs_sem");
  // Each entry goes through String(): the number 1 becomes "1" and null becomes "", and no entry
  // is dropped.
  EXPECT_EQ(card.periods, (std::vector<std::string>{"1", "", "Q3"}));
  EXPECT_EQ(&card.groups, &section.find("groups")->as_array());
  // A stored 0 stays 0 and is kept apart from the null that a missing key gives.
  EXPECT_EQ(card.units_total, JsonValue::integer(0));
}

TEST(Records, FormAndPeriods) {
  const struct {
    const char* json;
    const char* form;
  } forms[] = {{R"("shs")", "shs"},       {R"("shs_sem")", "shs_sem"}, {R"("shs_type")", "shs_type"},
               {R"("k10")", "k10"},       {R"("SHS")", "k10"},         {R"("shs ")", "k10"},
               {R"(["shs"])", "k10"},     {"null", "k10"}};
  for (const auto& f : forms) EXPECT_EQ(card_form(J(f.json)), f.form) << f.json;

  EXPECT_EQ(period_labels(J("[]")), (std::vector<std::string>{"T1", "T2", "T3"}));
  // A string is not a list, so it falls back to the defaults rather than being split on commas.
  EXPECT_EQ(period_labels(J(R"("T1,T2")")), (std::vector<std::string>{"T1", "T2", "T3"}));
  // A nested list joins its items with commas ("3,4"), and a map gives "[object Object]", as
  // JavaScript's String() does.
  EXPECT_EQ(period_labels(J(R"([2, 1.5, true, [3, 4], {}])")),
            (std::vector<std::string>{"2", "1.5", "true", "3,4", "[object Object]"}));
}

TEST(Records, SealPositionDefaultsOnlyWhenAbsent) {
  const struct {
    const char* json;
    JsonValue x, y, w;
  } cases[] = {
      {"null", JsonValue::integer(4), JsonValue::integer(0), JsonValue::integer(22)},
      {"{}", JsonValue::integer(4), JsonValue::integer(0), JsonValue::integer(22)},
      {"[1, 2]", JsonValue::integer(4), JsonValue::integer(0), JsonValue::integer(22)},
      {R"({"x": null})", JsonValue::integer(0), JsonValue::integer(0), JsonValue::integer(22)},
      {R"({"w": 30})", JsonValue::integer(4), JsonValue::integer(0), JsonValue::integer(30)},
      {R"({"x": "", "y": "2.5", "w": true})", JsonValue::integer(0), JsonValue::number(2.5), JsonValue::integer(1)},
  };
  for (const auto& c : cases) {
    const SealPosition p = seal_position(J(c.json));
    EXPECT_EQ(p.x, c.x) << c.json;
    EXPECT_EQ(p.y, c.y) << c.json;
    EXPECT_EQ(p.w, c.w) << c.json;
  }
  const SealPosition bad = seal_position(J(R"({"x": "left"})"));
  // A text that is not a number becomes a float NaN, and _js_str writes it as "NaN".
  EXPECT_TRUE(bad.x.is_float() && std::isnan(bad.x.as_float()));
  EXPECT_EQ(_js_str(bad.x), "NaN");
}

}  // namespace
}  // namespace sf9::card_render
