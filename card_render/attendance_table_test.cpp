/*
 * Checks Card::attendance_table by building a TestCard from section and learner JSON and comparing
 * the HTML that written captures from the table. The cases cover the exact markup of a small
 * table, how month values follow the month labels, which cells the teacher can edit and which come
 * derived, and how print settings hide parts. count_of counts how often a piece of markup appears.
 */
#include <gtest/gtest.h>

#include "card_render/card_test_support.h"

namespace sf9::card_render {
namespace {

using testing::count_of;
using testing::TestCard;
using testing::written;

std::string table_of(const TestCard& t) {
  return written([&](std::string& o) { t.card.attendance_table(o); });
}

TEST(AttendanceTable, WorkedExample) {
  const TestCard t(R"({"months": ["Jun"]})", R"({"attendance": {"days": [20]}})");
  EXPECT_NE(table_of(t).find(
                R"(<td class="sf9-edit" data-part="m0" data-cell="att:days:1" contenteditable="true" data-bind="days:0">20</td>)"),
            std::string::npos);
}

// Traces each rule at once: two labels give 4 columns (n + 2); the third day value has no column;
// 21.0 prints as 21; the missing second present value leaves an empty cell; "&" is escaped; totals
// are printed as given, so the days total is 41 and the text "1" prints as 1.
TEST(AttendanceTable, WholeTableOfTwoMonths) {
  const TestCard t(R"({"months": ["Jun", "Jul & Aug"]})",
                   R"({"attendance": {"days": [20, 21.0, 22], "present": [19], "absent": [1, 0],
                                      "totals": {"days": 41, "present": 19, "absent": "1"}}})");
  EXPECT_EQ(table_of(t),
            R"(<table class="sf9-att" data-table="att"><colgroup><col><col><col><col></colgroup>)"
            R"(<thead data-part="attHead"><tr><th data-part="attLabels" data-cell="att:head:0">Month</th>)"
            R"(<th data-cell="att:head:1">Jun</th><th data-cell="att:head:2">Jul &amp; Aug</th>)"
            R"(<th data-part="attTotal" data-cell="att:head:3">Total</th></tr></thead><tbody>)"
            R"(<tr><td data-part="attLabels" data-cell="att:days:0">No. of Class Days</td>)"
            R"(<td class="sf9-edit" data-part="m0" data-cell="att:days:1" contenteditable="true" data-bind="days:0">20</td>)"
            R"(<td class="sf9-edit" data-part="m1" data-cell="att:days:2" contenteditable="true" data-bind="days:1">21</td>)"
            R"(<td data-part="attTotal" data-cell="att:days:3" data-derived="att-days">41</td></tr>)"
            R"(<tr><td data-part="attLabels" data-cell="att:present:0">No. of Days Present</td>)"
            R"(<td class="sf9-edit" data-part="m0" data-cell="att:present:1" contenteditable="true" data-bind="present:0">19</td>)"
            R"(<td class="sf9-edit" data-part="m1" data-cell="att:present:2" contenteditable="true" data-bind="present:1"></td>)"
            R"(<td data-part="attTotal" data-cell="att:present:3" data-derived="att-present">19</td></tr>)"
            R"(<tr><td data-part="attLabels" data-cell="att:absent:0">No. of Days Absent</td>)"
            R"(<td data-part="m0" data-cell="att:absent:1" data-derived="absent0">1</td>)"
            R"(<td data-part="m1" data-cell="att:absent:2" data-derived="absent1">0</td>)"
            R"(<td data-part="attTotal" data-cell="att:absent:3" data-derived="att-absent">1</td></tr>)"
            "</tbody></table>");
}

// With no month labels n is 0, so the Total column sits at index 1 in the head row and in every
// body row, and no cell is editable.
TEST(AttendanceTable, NoMonths) {
  const std::string table = table_of(TestCard("{}", R"({"attendance": {"days": [1, 2]}})"));
  EXPECT_NE(table.find("<colgroup><col><col></colgroup>"), std::string::npos);
  for (const char* address : {"att:head:1", "att:days:1", "att:present:1", "att:absent:1"})
    EXPECT_NE(table.find(std::string(R"(data-part="attTotal" data-cell=")") + address + "\""), std::string::npos)
        << address;
  EXPECT_EQ(count_of(table, "contenteditable"), 0u);
}

// The editable count is 2 rows × the number of labels, because absent is derived; for example, 3
// labels give 6.
TEST(AttendanceTable, MonthValuesFollowTheLabels) {
  const struct {
    const char* section;
    const char* learner;
    std::size_t editable;
    const char* present;  // a piece that must be present
    const char* absent;   // a piece that must not be
  } cases[] = {
      {R"({"months": ["a", "b", "c"]})", R"({"attendance": {"days": [1, 2, 3, 4, 5]}})", 6,
       R"(data-bind="days:2">3</td>)", ">4</td>"},
      {R"({"months": ["a", "b", "c"]})", R"({"attendance": {"days": [1]}})", 6, R"(data-bind="days:2"></td>)",
       ">2</td>"},
      {R"({"months": ["a"]})", R"({"attendance": {"days": [0], "present": [null]}})", 2,
       R"(data-bind="present:0"></td>)", "null"},
      {R"({"months": ["a"]})", R"({"attendance": {"days": [0]}})", 2, R"(data-bind="days:0">0</td>)", "x"},
      {R"({"months": [null, 5, "&"]})", "{}", 6, R"(<th data-cell="att:head:1"></th><th data-cell="att:head:2">5</th><th data-cell="att:head:3">&amp;</th>)",
       "null"},
      {R"({"months": ["a", "b"]})", R"({"attendance": [1, 2]})", 4, R"(data-derived="absent1"></td>)", ">1<"},
      {R"({"months": ["a"]})", R"({"attendance": {"days": "20", "totals": [5]}})", 2,
       R"(data-derived="att-days"></td>)", "20"},
      {R"({"months": ["a"]})", R"({"attendance": {"present": [30], "days": [20], "absent": [7], "totals": {"absent": 99}}})",
       2, R"(data-derived="att-absent">99</td>)", "data-derived=\"absent0\"></td>"},
  };
  for (const auto& c : cases) {
    const std::string table = table_of(TestCard(c.section, c.learner));
    EXPECT_EQ(count_of(table, "contenteditable"), c.editable) << c.section << c.learner;
    EXPECT_NE(table.find(c.present), std::string::npos) << c.section << c.learner;
    EXPECT_EQ(table.find(c.absent), std::string::npos) << c.section << c.learner;
  }
}

// attTotal appears 4 times (head plus three rows), but m0 appears only 3 times, because month
// header cells carry no part; both the true and the 1 in the hide settings mark their part hidden.
TEST(AttendanceTable, PartsAndHiding) {
  const TestCard t(R"({"months": ["a", "b"], "print": {"hide": {"attTotal": true, "m0": 1}}})");
  const std::string table = table_of(t);
  EXPECT_EQ(count_of(table, R"(data-part="attTotal" data-hidden="1")"), 4u);
  EXPECT_EQ(count_of(table, R"(data-part="m0" data-hidden="1")"), 3u);
  EXPECT_EQ(count_of(table, R"(data-part="m1")"), 3u);
  EXPECT_NE(table.find(R"(<th data-cell="att:head:1">a</th>)"), std::string::npos) << "month headers carry no part";
}

}  // namespace
}  // namespace sf9::card_render
