/*
 * Checks the K-10 grades table by rendering small JSON payloads through TestCard and matching the
 * exact HTML that Card::grade_rows or Card::k10_grades_table writes. The first TestCard argument
 * carries styles and print settings, the second the learner with its rows. rows_of captures only
 * the body rows, so most tests see the area rows followed by the General Average row; TableFrame
 * and StylesReachCellsRowsAndColumns render the whole table to reach the column group, the two
 * header rows and the styles. Table-driven cases pin down odd JSON shapes, truthy and falsy flags,
 * short or long term lists and number printing, and each failure message names its input.
 */
#include <gtest/gtest.h>

#include "card_render/card_test_support.h"

namespace sf9::card_render {
namespace {

using testing::count_of;
using testing::slice;
using testing::TestCard;
using testing::written;

// Captures only what grade_rows appends: the area rows and the closing General Average row,
// without the table, column group or header.
std::string rows_of(const TestCard& t) {
  return written([&](std::string& o) { t.card.grade_rows(o); });
}

// The General Average row for a learner whose "ga" is 90 and who has no "ga_remark": its remark
// cell stays empty.
const std::string GA_ROW_90 =
    R"(<tr class="row-average"><td colspan="4" data-part="gaLabel" data-cell="grades:ga:0">General Average</td><td data-part="ga" data-cell="grades:ga:4" data-derived="ga">90</td><td data-part="ga" data-cell="grades:ga:5" data-derived="ga-remark"></td></tr>)";

// The same row is written once as typed and once as derived, so the two shapes of a term cell can
// be compared directly.
TEST(K10Grades, WorkedExamples) {
  const TestCard typed("{}", R"({"rows": [{"key": "x", "terms": [90]}], "ga": 90})");
  const std::string rows = rows_of(typed);
  EXPECT_NE(rows.find(R"(<td class="sf9-edit" data-part="t1" data-cell="grades:x:1" contenteditable="true" data-bind="grade:x:0">90</td>)"),
            std::string::npos);
  // The General Average row is the last thing grade_rows writes, after every area row.
  EXPECT_TRUE(rows.ends_with(GA_ROW_90));

  const TestCard derived("{}", R"({"rows": [{"key": "x", "terms": [90], "derived": true}]})");
  EXPECT_NE(rows_of(derived).find(R"(<td data-part="t1" data-cell="grades:x:1" data-derived="term0">90</td>)"),
            std::string::npos);
}

// The number 85.0 prints as 85, the text "88" prints as 88, and the label's "&" is escaped. A
// truthy "component" adds the is-component class.
TEST(K10Grades, OneWholeRow) {
  const TestCard t("{}", R"({"rows": [{"key": "math", "label": "Math & Co", "terms": [90, 85.0, "88"],
                                       "final": 87.67, "remark": "Passed", "component": true}],
                             "ga": 87.67, "ga_remark": "Passed"})");
  EXPECT_EQ(rows_of(t),
            R"(<tr class="is-component" data-area="math">)"
            R"(<td data-part="areas" data-cell="grades:math:0">Math &amp; Co</td>)"
            R"(<td class="sf9-edit" data-part="t1" data-cell="grades:math:1" contenteditable="true" data-bind="grade:math:0">90</td>)"
            R"(<td class="sf9-edit" data-part="t2" data-cell="grades:math:2" contenteditable="true" data-bind="grade:math:1">85</td>)"
            R"(<td class="sf9-edit" data-part="t3" data-cell="grades:math:3" contenteditable="true" data-bind="grade:math:2">88</td>)"
            R"(<td data-part="final" data-cell="grades:math:4" data-derived="final">87.67</td>)"
            R"(<td data-part="remarks" data-cell="grades:math:5" data-derived="remark">Passed</td></tr>)"
            R"(<tr class="row-average"><td colspan="4" data-part="gaLabel" data-cell="grades:ga:0">General Average</td>)"
            R"(<td data-part="ga" data-cell="grades:ga:4" data-derived="ga">87.67</td>)"
            R"(<td data-part="ga" data-cell="grades:ga:5" data-derived="ga-remark">Passed</td></tr>)");
}

// Only a JSON list of rows yields area rows; an object or a text under "rows" yields none. Inside
// the list only objects count, so in the last case {} is the one row, rendered with an empty key.
TEST(K10Grades, RowsOfOddShapes) {
  const struct {
    const char* learner;
    std::size_t area_rows;
  } cases[] = {
      {"{}", 0},
      {R"({"rows": []})", 0},
      {R"({"rows": {"key": "math"}})", 0},
      {R"({"rows": "math"})", 0},
      {R"({"rows": [{"key": "a"}, 3, {"key": "b"}]})", 2},
      {R"({"rows": [null, [], "x", {}]})", 1},
  };
  // Every shape still gets exactly one extra <tr>, the General Average row, which is why the
  // expected count is area_rows + 1.
  for (const auto& c : cases) {
    const std::string rows = rows_of(TestCard("{}", c.learner));
    EXPECT_EQ(count_of(rows, "data-area="), c.area_rows) << c.learner;
    EXPECT_EQ(count_of(rows, "<tr"), c.area_rows + 1) << c.learner;
    EXPECT_NE(rows.find(R"(<tr class="row-average">)"), std::string::npos) << c.learner;
  }
}

// Traced cases: two terms leave the third cell empty; five terms print only the first three; a
// text instead of a list fills no cell; null is empty while 0 and 0.0 both print "0"; "<" is
// escaped, true prints "true" and [1,2] prints "1,2".
TEST(K10Grades, AlwaysThreeTermCells) {
  const struct {
    const char* terms;
    const char* cells;  // contents of the three term cells, joined by "|"
  } cases[] = {
      {"[90, 91]", "90|91|"},
      {"[1, 2, 3, 4, 5]", "1|2|3"},
      {"[]", "||"},
      {"\"90\"", "||"},
      {"[null, 0, 0.0]", "|0|0"},
      {"[\"<\", true, [1,2]]", "&lt;|true|1,2"},
  };
  for (const auto& c : cases) {
    // The terms text is spliced raw into the row, so each case may be any JSON value, not only a
    // list.
    const std::string rows = rows_of(TestCard("{}", std::string(R"({"rows": [{"key": "k", "terms": )") + c.terms + "}]}"));
    std::string got;
    for (int i = 0; i < 3; ++i) {
      const std::string bind = "data-bind=\"grade:k:" + std::to_string(i) + "\">";
      // Each term cell is found by its 0-based bind, and its content runs from there to the next
      // "</td>".
      const std::size_t at = rows.find(bind);
      ASSERT_NE(at, std::string::npos) << c.terms << " term " << i;
      const std::size_t from = at + bind.size();
      if (i) got += '|';
      got += rows.substr(from, rows.find("</td>", from) - from);
    }
    EXPECT_EQ(got, c.cells) << c.terms;
  }
}

// Truthiness follows JavaScript-like rules: the text "0", [] and {} are truthy; false, 0, "" and
// null are falsy. Both flags get the same value, so one case checks the editable-or-derived choice
// and the component class together.
TEST(K10Grades, DerivedAndComponentFlags) {
  const struct {
    const char* flag;
    bool truthy;
  } cases[] = {{"true", true}, {"\"0\"", true}, {"[]", true}, {"{}", true}, {"1", true},
               {"false", false}, {"0", false}, {"\"\"", false}, {"null", false}};
  for (const auto& c : cases) {
    const std::string rows = rows_of(TestCard(
        "{}", std::string(R"({"rows": [{"key": "k", "derived": )") + c.flag + R"(, "component": )" + c.flag + "}]}"));
    EXPECT_EQ(count_of(rows, "contenteditable"), c.truthy ? 0u : 3u) << c.flag;
    EXPECT_EQ(count_of(rows, "data-bind="), c.truthy ? 0u : 3u) << c.flag;
    EXPECT_EQ(count_of(rows, "data-derived=\"term"), c.truthy ? 3u : 0u) << c.flag;
    EXPECT_EQ(rows.starts_with(R"(<tr class="is-component" data-area="k">)"), c.truthy) << c.flag;
    // A falsy component flag leaves no class attribute at all, not an empty one.
    if (!c.truthy) EXPECT_TRUE(rows.starts_with(R"(<tr data-area="k">)")) << c.flag;
  }
  // A derived row with no "terms" still gets its three derived cells, empty, named term0 to term2.
  const std::string derived = rows_of(TestCard("{}", R"({"rows": [{"key": "k", "derived": 1}]})"));
  EXPECT_NE(derived.find(R"(data-derived="term0")"), std::string::npos);
  EXPECT_NE(derived.find(R"(data-derived="term2")"), std::string::npos);
  EXPECT_NE(derived.find(R"(<td data-part="t3" data-cell="grades:k:3" data-derived="term2"></td>)"), std::string::npos);
}

// Final and remark are printed differently: a final of 0 prints "0", but a remark of 0, false, "",
// [] or {} leaves its cell empty, while the text "0" prints. 75.0 prints as 75, and both cells
// escape their text.
TEST(K10Grades, FinalsAndRemarks) {
  const struct {
    const char* fields;
    const char* final_cell;
    const char* remark_cell;
  } cases[] = {
      {R"("final": 0, "remark": 0)", "0", ""},
      {R"("final": null, "remark": false)", "", ""},
      {R"("remark": "")", "", ""},
      {R"("final": 89.5, "remark": [])", "89.5", ""},
      {R"("final": "88", "remark": {})", "88", ""},
      {R"("final": 75.0, "remark": "0")", "75", "0"},
      {R"("final": "A&B", "remark": "<Failed>")", "A&amp;B", "&lt;Failed&gt;"},
  };
  for (const auto& c : cases) {
    const std::string rows = rows_of(TestCard("{}", std::string(R"({"rows": [{"key": "k", )") + c.fields + "}]}"));
    EXPECT_NE(rows.find(std::string(R"(data-derived="final">)") + c.final_cell + "</td>"), std::string::npos)
        << c.fields;
    EXPECT_NE(rows.find(std::string(R"(data-derived="remark">)") + c.remark_cell + "</td>"), std::string::npos)
        << c.fields;
  }
  // The General Average value and its remark follow the same rules as a row's final and remark,
  // read from the learner itself.
  const struct {
    const char* learner;
    const char* ga;
    const char* ga_remark;
  } ga_cases[] = {
      {R"({"ga": 0, "ga_remark": 0})", "0", ""},
      {R"({})", "", ""},
      {R"({"ga": 90.25, "ga_remark": "Passed"})", "90.25", "Passed"},
      {R"({"ga": "", "ga_remark": false})", "", ""},
  };
  for (const auto& c : ga_cases) {
    const std::string rows = rows_of(TestCard("{}", c.learner));
    EXPECT_NE(rows.find(std::string(R"(data-derived="ga">)") + c.ga + "</td>"), std::string::npos) << c.learner;
    EXPECT_NE(rows.find(std::string(R"(data-derived="ga-remark">)") + c.ga_remark + "</td>"), std::string::npos)
        << c.learner;
  }
}

// A row key is escaped in data-area, data-cell and data-bind alike, so the raw text a"&b never
// appears in the output.
TEST(K10Grades, RowKeysAreEscapedWhereverTheyStand) {
  const std::string rows = rows_of(TestCard("{}", R"({"rows": [{"key": "a\"&b"}]})"));
  EXPECT_TRUE(rows.starts_with(R"(<tr data-area="a&quot;&amp;b">)"));
  EXPECT_NE(rows.find(R"(data-cell="grades:a&quot;&amp;b:0")"), std::string::npos);
  EXPECT_NE(rows.find(R"(data-bind="grade:a&quot;&amp;b:2")"), std::string::npos);
  EXPECT_EQ(rows.find(R"(a"&b)"), std::string::npos);

  // A missing key and a null key both become the empty key, so both rows carry data-area="" and
  // binds such as "grade::0".
  const std::string keyless = rows_of(TestCard("{}", R"({"rows": [{"label": "A"}, {"label": "B", "key": null}]})"));
  EXPECT_EQ(count_of(keyless, R"(data-area="")"), 2u);
  EXPECT_EQ(count_of(keyless, R"(data-cell="grades::5")"), 2u);
  EXPECT_EQ(count_of(keyless, R"(data-bind="grade::0")"), 2u);
  // The number key 7.0 prints as "7", as in the bind "grade:7:1".
  const std::string numeric = rows_of(TestCard("{}", R"({"rows": [{"key": 7.0}]})"));
  EXPECT_NE(numeric.find(R"(data-bind="grade:7:1")"), std::string::npos);
}

// The section's "periods" labels are not used by this table: the header prints the fixed digits 1
// to 3, so "Q1" never appears.
TEST(K10Grades, TableFrame) {
  const TestCard t(R"({"periods": ["Q1", "Q2", "Q3", "Q4"], "print": {"hide": {"t2": true}}})",
                   R"({"rows": [{"key": "m"}]})");
  const std::string table = written([&](std::string& o) { t.card.k10_grades_table(o); });
  EXPECT_TRUE(table.starts_with(
      R"(<table class="sf9-grades" data-table="grades"><colgroup><col style="width:44%"><col style="width:8%"><col style="width:8%"><col style="width:8%"><col style="width:12%"><col style="width:20%"></colgroup>)"
      R"(<thead data-part="gradesHead"><tr><th class="col-area" rowspan="2" data-cell="grades:head:0">Learning Areas</th>)"
      R"(<th colspan="3" data-cell="grades:head:1">TERM</th><th class="col-final" rowspan="2" data-cell="grades:head:4">Final<br>Grade</th>)"
      R"(<th class="col-remark" rowspan="2" data-cell="grades:head:5">Remarks</th></tr>)"
      R"(<tr><th class="col-term" data-cell="grades:head2:1">1</th><th class="col-term" data-cell="grades:head2:2">2</th><th class="col-term" data-cell="grades:head2:3">3</th></tr></thead><tbody><tr data-area="m">)"));
  EXPECT_TRUE(table.ends_with("</td></tr></tbody></table>"));
  // The hidden second term marks its body cell only, never the header "2".
  EXPECT_EQ(count_of(table, R"(data-part="t2" data-hidden="1")"), 1u);
  EXPECT_EQ(table.find("Q1"), std::string::npos);
}

// "cols" [50] sets the first width only; the other five <col> carry no style. A row height may be
// a number (9) or a text ("7"). The row fill "row:m" reaches the area cell after its part style,
// and "ga:4" colours only the General Average value, not its label.
TEST(K10Grades, StylesReachCellsRowsAndColumns) {
  const TestCard t(R"({"style": {"parts": {"areas": {"bold": true}},
                                 "table": {"grades": {"cols": [50], "rows": {"m": 9, "head": "7"},
                                                      "fill": {"row:m": "#eee", "ga:4": "yellow"}}}}})",
                   R"({"rows": [{"key": "m"}]})");
  const std::string table = written([&](std::string& o) { t.card.k10_grades_table(o); });
  EXPECT_NE(table.find(R"(<colgroup><col style="width:50%"><col><col><col><col><col></colgroup>)"), std::string::npos);
  EXPECT_NE(table.find(R"(<thead data-part="gradesHead"><tr style="height: 7mm;"><th)"), std::string::npos);
  EXPECT_NE(table.find(R"(<tr style="height: 9mm;" data-area="m"><td data-part="areas" data-cell="grades:m:0" style="font-weight: 700; background-color: #eee;">)"),
            std::string::npos);
  EXPECT_NE(table.find(R"(data-cell="grades:ga:4" style="background-color: yellow;" data-derived="ga">)"),
            std::string::npos);
  EXPECT_EQ(slice(table, "<tr class=\"row-average\"", "General Average").find("background"), std::string::npos);
}

}  // namespace
}  // namespace sf9::card_render
