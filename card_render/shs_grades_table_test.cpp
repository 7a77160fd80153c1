/*
 * Checks the HTML of the senior-high grades table for each of its three forms by rendering a test
 * card from a section JSON and a learner JSON, then comparing whole strings or searching for
 * fragments. The cases pin down the column arithmetic (lead columns, periods, an optional Units
 * column, then Final Grade and Remarks) and when built-in widths apply. They also cover how group
 * captions start and restart, which values print as blank, how the taken list greys periods, and
 * how styles and hiding reach cells. Cell addresses read table:row:column throughout, so most
 * expectations also check the layout.
 */
#include <gtest/gtest.h>

#include "card_render/card_test_support.h"

namespace sf9::card_render {
namespace {

using testing::count_of;
using testing::slice;
using testing::TestCard;
using testing::written;

// Renders only the grades table of the test card, so expectations start at <table> and end at
// </table>.
std::string table_of(const TestCard& t) {
  return written([&](std::string& o) { t.card.shs_grades_table(o); });
}

// Builds a section JSON from the form plus the raw JSON text of periods and of extra members,
// spliced in verbatim; section_of("shs", "[1]") gives {"form": "shs", "periods": [1]}, so extra
// must be whole members.
std::string section_of(const char* form, const char* periods = nullptr, const char* extra = nullptr) {
  std::string s = std::string(R"({"form": ")") + form + "\"";
  if (periods) s += std::string(R"(, "periods": )") + periods;
  if (extra) s += std::string(", ") + extra;
  return s + "}";
}

// With no periods the card labels three, T1 to T3, so shs has 1 + 3 + 1 + 2 = 7 columns, matching
// its seven built-in widths. The third term cell is empty because terms has two entries, and the
// average row's Units cell is empty because the section gives no units_total.
TEST(ShsGrades, ShsWithDefaultPeriods) {
  const TestCard t(section_of("shs"), R"({"rows": [{"key": "oc", "label": "Oral Com", "terms": [90, 91], "units": 3,
                                                    "final": 90.5, "remark": "Passed"}],
                                           "ga": 90.5, "ga_remark": "Passed"})");
  EXPECT_EQ(table_of(t),
            R"(<table class="sf9-grades sf9-grades--shs" data-table="grades"><colgroup><col style="width:40%"><col style="width:8%"><col style="width:8%"><col style="width:8%"><col style="width:9%"><col style="width:12%"><col style="width:15%"></colgroup>)"
            R"(<thead data-part="gradesHead"><tr><th class="col-area" rowspan="2" data-cell="grades:head:0">Learning Areas</th>)"
            R"(<th colspan="3" data-cell="grades:head:1">TERM</th><th class="col-units" rowspan="2" data-cell="grades:head:4">Units</th>)"
            R"(<th class="col-final" rowspan="2" data-cell="grades:head:5">Final<br>Grade</th><th class="col-remark" rowspan="2" data-cell="grades:head:6">Remarks</th></tr>)"
            R"(<tr><th class="col-term" data-cell="grades:head2:1">T1</th><th class="col-term" data-cell="grades:head2:2">T2</th><th class="col-term" data-cell="grades:head2:3">T3</th></tr></thead><tbody>)"
            R"(<tr data-area="oc"><td data-part="areas" data-cell="grades:oc:0">Oral Com</td>)"
            R"(<td class="sf9-edit" data-part="t1" data-cell="grades:oc:1" contenteditable="true" data-bind="grade:oc:0">90</td>)"
            R"(<td class="sf9-edit" data-part="t2" data-cell="grades:oc:2" contenteditable="true" data-bind="grade:oc:1">91</td>)"
            R"(<td class="sf9-edit" data-part="t3" data-cell="grades:oc:3" contenteditable="true" data-bind="grade:oc:2"></td>)"
            R"(<td data-part="units" data-cell="grades:oc:4">3</td>)"
            R"(<td data-part="final" data-cell="grades:oc:5" data-derived="final">90.5</td>)"
            R"(<td data-part="remarks" data-cell="grades:oc:6" data-derived="remark">Passed</td></tr>)"
            R"(<tr class="row-average"><td colspan="4" data-part="gaLabel" data-cell="grades:ga:0">General Average</td>)"
            R"(<td data-part="units" data-cell="grades:ga:4"></td>)"
            R"(<td data-part="ga" data-cell="grades:ga:5" data-derived="ga">90.5</td>)"
            R"(<td data-part="ga" data-cell="grades:ga:6" data-derived="ga-remark">Passed</td></tr></tbody></table>)");
}

// Each case fixes a form and a period list and states the column count: lead columns (two with
// Type, else one) plus periods, plus one for Units, plus Final and Remarks. Built-in widths appear
// only when that count equals their number; shs with two periods gives 1 + 2 + 1 + 2 = 6 against
// seven widths, so six bare cols.
TEST(ShsGrades, LayoutByFormAndPeriodCount) {
  const struct {
    const char* form;
    const char* periods;
    std::size_t cols;
    const char* widths;       // the colgroup written
    const char* heading;      // the period heading(s) of row one
    const char* ga_label;     // colspan of the General Average label
    bool units;
  } cases[] = {
      {"shs", nullptr, 7,
       R"(<col style="width:40%"><col style="width:8%"><col style="width:8%"><col style="width:8%"><col style="width:9%"><col style="width:12%"><col style="width:15%">)",
       R"(<th colspan="3" data-cell="grades:head:1">TERM</th>)", R"(<td colspan="4" data-part="gaLabel")", true},
      {"shs", R"(["Q1", "Q2"])", 6, "<col><col><col><col><col><col>",
       R"(<th colspan="2" data-cell="grades:head:1">TERM</th>)", R"(<td colspan="3" data-part="gaLabel")", true},
      {"shs_sem", R"(["1", "2", "3", "4"])", 8,
       R"(<col style="width:34%"><col style="width:8%"><col style="width:8%"><col style="width:8%"><col style="width:8%"><col style="width:9%"><col style="width:12%"><col style="width:13%">)",
       R"(<th colspan="2" data-cell="grades:head:1">First<br>Semester</th><th colspan="2" data-cell="grades:head:3">Second<br>Semester</th>)",
       R"(<td colspan="5" data-part="gaLabel")", true},
      {"shs_sem", nullptr, 7, "<col><col><col><col><col><col><col>",
       R"(<th colspan="2" data-cell="grades:head:1">First<br>Semester</th><th colspan="2" data-cell="grades:head:3">Second<br>Semester</th>)",
       R"(<td colspan="4" data-part="gaLabel")", true},
      {"shs_type", "[]", 7,
       R"(<col style="width:16%"><col style="width:30%"><col style="width:8%"><col style="width:8%"><col style="width:8%"><col style="width:12%"><col style="width:18%">)",
       R"(<th class="col-type" rowspan="2" data-cell="grades:head:0">Type</th><th class="col-area" rowspan="2" data-cell="grades:head:1">Learning Areas</th><th colspan="3" data-cell="grades:head:2">TERM</th>)",
       R"(<td colspan="5" data-part="gaLabel")", false},
      {"shs_type", R"(["a", "b", "c", "d", "e"])", 9, "<col><col><col><col><col><col><col><col><col>",
       R"(<th colspan="5" data-cell="grades:head:2">TERM</th>)", R"(<td colspan="7" data-part="gaLabel")", false},
  };
  // shs_sem with the default three periods still heads two periods per semester at columns 1 and
  // 3, and has 7 columns against 8 widths, so its cols are bare; shs_type with [] falls back to
  // three periods, giving 2 + 3 + 2 = 7 columns.
  for (const auto& c : cases) {
    // One grouped row gives every case a subject row whose cells can be found by their column
    // address.
    const TestCard t(section_of(c.form, c.periods), R"({"rows": [{"key": "s", "group": "core"}]})");
    const std::string table = table_of(t);
    const std::string label = std::string(c.form) + " " + (c.periods ? c.periods : "default");
    EXPECT_EQ(slice(table, "<colgroup>", "</colgroup>"), std::string("<colgroup>") + c.widths + "</colgroup>") << label;
    EXPECT_NE(table.find(c.heading), std::string::npos) << label;
    EXPECT_NE(table.find(c.ga_label), std::string::npos) << label;
    // In this card the word Units can only come from the Units header, so its presence tracks the
    // form's units flag.
    EXPECT_EQ(table.find("Units") != std::string::npos, c.units) << label;
    // When there is a Units column, two units parts are expected, the subject row's cell and the
    // average row's; the header cell carries no data-part.
    EXPECT_EQ(count_of(table, R"(data-part="units")"), c.units ? 2u : 0u) << label;
    // The remark cell of a subject is the last column.
    const std::string last = "data-cell=\"grades:s:" + std::to_string(c.cols - 1) + "\" data-derived=\"remark\"";
    // Remarks sits at cols - 1, for example grades:s:8 for shs_type with five periods.
    EXPECT_NE(table.find(last), std::string::npos) << label;
    // Header term cells equal the number of labels (commas plus one); [] and a missing list both
    // give the three defaults.
    EXPECT_EQ(count_of(table, "class=\"col-term\""), c.periods && std::string(c.periods) != "[]"
                                                         ? static_cast<std::size_t>(count_of(c.periods, ",") + 1)
                                                         : 3u)
        << label;
  }
}

// Labels are escaped, null prints as an empty heading and a number prints as its digits.
TEST(ShsGrades, PeriodLabels) {
  const std::string table = table_of(TestCard(section_of("shs", R"([1, null, "Q<3"])")));
  EXPECT_NE(table.find(R"(<th class="col-term" data-cell="grades:head2:1">1</th><th class="col-term" data-cell="grades:head2:2"></th><th class="col-term" data-cell="grades:head2:3">Q&lt;3</th>)"),
            std::string::npos);
  // An empty list, null, a string and an object all leave the three default labels; the string
  // "T1,T2" is not split into labels.
  for (const char* periods : {"[]", "null", R"("T1,T2")", "{}"}) {
    const std::string defaults = table_of(TestCard(section_of("shs", periods)));
    EXPECT_NE(defaults.find(R"(>T1</th><th class="col-term" data-cell="grades:head2:2">T2</th><th class="col-term" data-cell="grades:head2:3">T3</th>)"),
              std::string::npos)
        << periods;
  }
}

// On shs_type the Type cell is column 0, the label column 1 and the first period column 2; with
// three default periods Final lands at 5 and Remarks at 6, and there is no Units column.
TEST(ShsGrades, TypedSubjectRow) {
  const TestCard t(section_of("shs_type"), R"({"rows": [{"key": "pe", "type": "Core", "label": "PE", "group": "g",
                                                         "terms": [88], "units": 2, "final": 0, "remark": 0}]})");
  const std::string table = table_of(t);
  EXPECT_NE(table.find(
                R"(<tr data-area="pe"><td class="col-type" data-part="types" data-cell="grades:pe:0">Core</td><td data-part="areas" data-cell="grades:pe:1">PE</td>)"
                R"(<td class="sf9-edit" data-part="t1" data-cell="grades:pe:2" contenteditable="true" data-bind="grade:pe:0">88</td>)"),
            std::string::npos);
  // The final 0 prints as 0, while the remark 0 counts as blank and leaves its cell empty.
  EXPECT_NE(table.find(R"(<td data-part="final" data-cell="grades:pe:5" data-derived="final">0</td><td data-part="remarks" data-cell="grades:pe:6" data-derived="remark"></td></tr>)"),
            std::string::npos);
  // shs_type has no group captions, so the row's group g adds no caption row.
  EXPECT_EQ(table.find("row-group"), std::string::npos) << "no group captions on the typed form";
  // The row's units 2 must appear nowhere, as shs_type has no Units column.
  EXPECT_EQ(table.find(">2<"), std::string::npos) << "no units on the typed form";
  // Each of these type values counts as blank and leaves the Type cell empty, 0.0, [] and {}
  // included.
  for (const char* type : {"0", "false", "\"\"", "null", "[]", "{}", "0.0"}) {
    const std::string blank = table_of(TestCard(section_of("shs_type"), std::string(R"({"rows": [{"key": "k", "type": )") + type + "}]}"));
    EXPECT_NE(blank.find(R"(<td class="col-type" data-part="types" data-cell="grades:k:0"></td>)"), std::string::npos) << type;
  }
}

// The groups list repeats key A, has one entry without a label and one that is not an object; the
// rows mix grouped, ungrouped and null-grouped entries.
TEST(ShsGrades, GroupCaptions) {
  const char* groups = R"("groups": [{"key": "A", "label": "Core & <Applied>"}, {"key": "B"}, "junk",
                                     {"key": "A", "label": "Core Subjects"}])";
  const TestCard t(section_of("shs", nullptr, groups),
                   R"({"rows": [{"key": "1", "group": "A"}, {"key": "2", "group": "A"}, {"key": "3"},
                                {"key": "4", "group": "A"}, {"key": "5", "group": "B"}, {"key": "6", "group": "A"},
                                {"key": "7", "group": "Z"}, {"key": "8", "group": null}]})");
  const std::string table = table_of(t);
  std::string order;
  // Walks every <tr> after <tbody>, recording G for a caption row, the first character of
  // data-area for a subject row, and a for anything else, which here is the average row.
  for (std::size_t at = table.find("<tr", table.find("<tbody>")); at != std::string::npos; at = table.find("<tr", at + 1)) {
    const std::string row = table.substr(at, table.find('>', at) - at);
    if (row.find("row-group") != std::string::npos) order += "G";
    else if (row.find("data-area=\"") != std::string::npos) order += row.substr(row.find("data-area=\"") + 11, 1);
    else order += "a";
  }
  // Trace: A captions row 1; rows 2 and 4 stay in A because row 3 has no group; B captions 5, so A
  // must caption again at 6; Z captions 7; row 8's null group reads as empty and captions nothing.
  EXPECT_EQ(order, "G1234G5G6G78a") << "A resumes after a row without a group: no second caption";
  // Both A captions take the later entry's label, and each caption spans all seven columns.
  EXPECT_EQ(count_of(table, R"(<tr class="row-group"><td colspan="7" data-part="groups" data-cell="grades:group-A:0">Core Subjects</td></tr>)"), 2u)
      << "the later entry of a key gives the caption";
  // A known key with no label gives an empty caption rather than falling back to the key.
  EXPECT_NE(table.find(R"(data-cell="grades:group-B:0"></td></tr>)"), std::string::npos) << "a group without a label";
  // A key missing from the groups list prints itself as the caption.
  EXPECT_NE(table.find(R"(data-cell="grades:group-Z:0">Z</td></tr>)"), std::string::npos) << "an unknown key is its own caption";

  // The key is escaped inside the data-cell attribute and the label in the text; shs_sem with its
  // default three periods spans 7 columns.
  const std::string escaped = table_of(TestCard(section_of("shs_sem", nullptr, R"("groups": [{"key": "x&y", "label": "<b>"}])"),
                                                R"({"rows": [{"key": "1", "group": "x&y"}]})"));
  EXPECT_NE(escaped.find(R"(<tr class="row-group"><td colspan="7" data-part="groups" data-cell="grades:group-x&amp;y:0">&lt;b&gt;</td></tr>)"),
            std::string::npos);
}

// Each case pairs the raw taken JSON with the greyed pattern expected for periods 1 to 3.
TEST(ShsGrades, TakenFlags) {
  const struct {
    const char* taken;
    const char* off;  // "1" where the period is greyed
  } cases[] = {
      {"[true, false, true]", "010"},
      {"[false, 0, null]", "100"},
      {R"(["false", "", false])", "001"},
      {"[false]", "100"},
      {"[]", "000"},
      {"false", "000"},
      {R"({"0": false})", "000"},
  };
  // Only a boolean false greys a period: the string "false", 0, null and "" do not, a short list
  // leaves later periods taken, and a taken that is not a list (false or an object) greys nothing.
  for (const auto& c : cases) {
    const std::string table =
        table_of(TestCard(section_of("shs"), std::string(R"({"rows": [{"key": "k", "terms": [1, 2, 3], "taken": )") + c.taken + "}]}"));
    std::string got;
    // On shs, period t + 1 sits in column t + 1, since the single lead column is 0.
    for (int t = 0; t < 3; ++t) {
      const std::string off = "<td class=\"is-off\" data-part=\"t" + std::to_string(t + 1) + "\" data-cell=\"grades:k:" +
                              std::to_string(t + 1) + "\"></td>";
      got += table.find(off) != std::string::npos ? '1' : '0';
    }
    EXPECT_EQ(got, c.off) << c.taken;
    // Every period not greyed must be an editable cell bound to grade:k:t, so the bindings equal
    // the zeros of the pattern; for [true, false, true] that is two.
    EXPECT_EQ(count_of(table, "data-bind=\"grade:k:"), static_cast<std::size_t>(count_of(c.off, "0"))) << c.taken;
  }
}

// shs_sem with four labels puts the periods in columns 1 to 4, Units at 5, Final at 6 and Remarks
// at 7.
TEST(ShsGrades, SubRowsAndFinals) {
  const TestCard t(section_of("shs_sem", R"(["a", "b", "c", "d"])"),
                   R"({"rows": [{"key": "sub", "sub": true, "derived": true, "terms": [80], "units": 3, "final": 85, "remark": "Passed"},
                                {"key": "k", "sub": "0", "units": 0.0, "final": 0, "remark": 0},
                                {"key": "j", "sub": 0, "units": null, "final": 91.0, "remark": false}]})");
  const std::string table = table_of(t);
  // The sub row keeps editable period cells; its label cell is empty because the row gives no
  // label.
  EXPECT_NE(table.find(
                R"(<tr class="is-sub" data-area="sub"><td data-part="areas" data-cell="grades:sub:0"></td>)"
                R"(<td class="sf9-edit" data-part="t1" data-cell="grades:sub:1" contenteditable="true" data-bind="grade:sub:0">80</td>)"),
            std::string::npos);
  // Its Units, Final and Remarks cells are empty and carry no data-derived marker, even though the
  // row sets units, final and remark.
  EXPECT_NE(table.find(R"(<td data-part="units" data-cell="grades:sub:5"></td><td data-part="final" data-cell="grades:sub:6"></td><td data-part="remarks" data-cell="grades:sub:7"></td></tr>)"),
            std::string::npos);
  // The string "0" is non-empty and counts as true, so k is a sub row.
  EXPECT_NE(table.find(R"(<tr class="is-sub" data-area="k">)"), std::string::npos);
  // The number 0 counts as false, so j is an ordinary subject row.
  EXPECT_NE(table.find(R"(<tr data-area="j">)"), std::string::npos);
  // For j, null units print nothing, 91.0 prints as 91 and a false remark is blank.
  EXPECT_NE(table.find(R"(<td data-part="units" data-cell="grades:j:5"></td><td data-part="final" data-cell="grades:j:6" data-derived="final">91</td><td data-part="remarks" data-cell="grades:j:7" data-derived="remark"></td></tr>)"),
            std::string::npos);
  // Only j is a full subject, so only one cell is marked for the page to derive a final.
  EXPECT_EQ(count_of(table, R"(data-derived="final")"), 1u);
}

// units_total comes from the section and fills the average row's Units cell; ga and ga_remark come
// from the learner.
TEST(ShsGrades, UnitsAndAverage) {
  const struct {
    const char* units_total;
    const char* learner;
    const char* ga_row_tail;
  } cases[] = {
      {"24", R"({"ga": 0, "ga_remark": 0})",
       R"(<td data-part="units" data-cell="grades:ga:4">24</td><td data-part="ga" data-cell="grades:ga:5" data-derived="ga">0</td><td data-part="ga" data-cell="grades:ga:6" data-derived="ga-remark"></td></tr>)"},
      {"\"24 & 1/2\"", R"({"ga": 88.0, "ga_remark": "Passed"})",
       R"(<td data-part="units" data-cell="grades:ga:4">24 &amp; 1/2</td><td data-part="ga" data-cell="grades:ga:5" data-derived="ga">88</td><td data-part="ga" data-cell="grades:ga:6" data-derived="ga-remark">Passed</td></tr>)"},
      {"null", "{}",
       R"(<td data-part="units" data-cell="grades:ga:4"></td><td data-part="ga" data-cell="grades:ga:5" data-derived="ga"></td><td data-part="ga" data-cell="grades:ga:6" data-derived="ga-remark"></td></tr>)"},
      {"0", "{}", R"(<td data-part="units" data-cell="grades:ga:4">0</td>)"},
  };
  // 0 prints for units_total and ga but not for ga_remark; a string total is escaped; null and
  // absent values leave the cells empty.
  for (const auto& c : cases) {
    const std::string table =
        table_of(TestCard(section_of("shs", nullptr, (std::string(R"("units_total": )") + c.units_total).c_str()), c.learner));
    EXPECT_NE(table.find(c.ga_row_tail), std::string::npos) << c.units_total;
  }
}

// rows that are not a list, or a list holding no objects, give no subject rows, so tbody opens
// straight onto the average row.
TEST(ShsGrades, RowsOfOddShapes) {
  for (const char* rows : {"null", "{}", R"("rows")", "[1, null, []]"}) {
    const std::string table = table_of(TestCard(section_of("shs"), std::string(R"({"rows": )") + rows + "}"));
    EXPECT_NE(table.find(R"(</tr></thead><tbody><tr class="row-average">)"), std::string::npos) << rows;
    EXPECT_EQ(table.find("data-area"), std::string::npos) << rows;
  }
  // A row without a key gets an empty key in data-area, data-cell and data-bind, and a quote in a
  // key is escaped inside attributes.
  const std::string keyless = table_of(TestCard(section_of("shs"), R"({"rows": [{"terms": [1]}, {"key": "a\"b"}]})"));
  EXPECT_NE(keyless.find(R"(<tr data-area=""><td data-part="areas" data-cell="grades::0">)"), std::string::npos);
  EXPECT_NE(keyless.find(R"(data-bind="grade::0">1</td>)"), std::string::npos);
  // The third binding of the second row shows the key escaped as &quot; inside data-bind.
  EXPECT_NE(keyless.find(R"(data-bind="grade:a&quot;b:2")"), std::string::npos);
}

// The section sets styles for the grades table and a print hide list; the one grouped row has its
// first period not taken.
TEST(ShsGrades, StylesAndHiding) {
  const TestCard t(section_of("shs", nullptr,
                              R"("style": {"table": {"grades": {"cols": [60], "rows": {"group-A": 5}, "fill": {"col:4": "#ddd"}}}},
                                 "print": {"hide": {"t1": true, "types": true}})"),
                   R"({"rows": [{"key": "k", "group": "A", "taken": [false]}]})");
  const std::string table = table_of(t);
  // A style cols list takes the place of the built-in widths: only the first column gets 60% and
  // the other six get none.
  EXPECT_NE(table.find(R"(<colgroup><col style="width:60%"><col><col><col><col><col><col></colgroup>)"), std::string::npos);
  // The rows entry is keyed by row key, so group-A, the caption row, gets its height in mm.
  EXPECT_NE(table.find(R"(<tr class="row-group" style="height: 5mm;"><td colspan="7")"), std::string::npos);
  // Hiding t1 marks the greyed first-period cell with data-hidden="1", which the stylesheet hides
  // in print and dims on screen.
  EXPECT_NE(table.find(R"(<td class="is-off" data-part="t1" data-hidden="1" data-cell="grades:k:1"></td>)"), std::string::npos);
  // A col:4 fill colours column 4 in each row that has it, here the subject row's Units cell and,
  // below, the header's.
  EXPECT_NE(table.find(R"(<td data-part="units" data-cell="grades:k:4" style="background-color: #ddd;"></td>)"), std::string::npos);
  EXPECT_NE(table.find(R"(<th class="col-units" rowspan="2" data-cell="grades:head:4" style="background-color: #ddd;">Units</th>)"),
            std::string::npos);
}

}  // namespace
}  // namespace sf9::card_render
