/*
 * Checks the descriptor table's markup. This covers its fixed frame and one row per entry of a
 * descriptors list, keyed r0, r1 and so on. It also covers how the hide map, part styles, column
 * widths, row heights and fills land on the table.
 */
#include <gtest/gtest.h>

#include "card_render/card_test_support.h"

namespace sf9::card_render {
namespace {

using testing::count_of;
using testing::TestCard;
using testing::written;

// Writes only the descriptor table of the test card into a fresh string.
std::string table_of(const TestCard& t) {
  return written([&](std::string& o) { t.card.descriptor_table(o); });
}

// The frame with no styles: three bare cols, since no widths are given, and header cells carrying
// a data-cell address but no part.
const std::string FRAME_START =
    R"(<table class="sf9-desc" data-table="desc" data-part="desc"><colgroup><col><col><col></colgroup><thead><tr>)"
    R"(<th data-cell="desc:head:0">Grading Scale</th><th data-cell="desc:head:1">Description</th>)"
    R"(<th data-cell="desc:head:2">Remarks</th></tr></thead><tbody>)";

// Descriptors that are missing, null or a map give no rows; only a list does.
TEST(DescriptorTable, NoDescriptors) {
  for (const char* section : {"{}", R"({"descriptors": null})", R"({"descriptors": {"scale": 1}})"})
    EXPECT_EQ(table_of(TestCard(section)), FRAME_START + "</tbody></table>") << section;
}

// The entry 12 is no map, yet row r1 still prints with empty cells. A remark of 0 prints "0"
// because these cells are not blanked, null prints nothing, and "&" and "<" are escaped.
TEST(DescriptorTable, RowsFromEveryEntry) {
  const TestCard t(R"({"descriptors": [{"scale": "Top", "desc": "Outstanding", "remark": 0}, 12,
                                       {"scale": "75-79 & <", "desc": null}]})");
  EXPECT_EQ(table_of(t),
            FRAME_START +
                R"(<tr><td data-cell="desc:r0:0">Top</td><td data-cell="desc:r0:1">Outstanding</td><td data-cell="desc:r0:2">0</td></tr>)"
                R"(<tr><td data-cell="desc:r1:0"></td><td data-cell="desc:r1:1"></td><td data-cell="desc:r1:2"></td></tr>)"
                R"(<tr><td data-cell="desc:r2:0">75-79 &amp; &lt;</td><td data-cell="desc:r2:1"></td><td data-cell="desc:r2:2"></td></tr>)"
                "</tbody></table>");
}

// The hide map marks the table data-hidden="1", and size 9 becomes 9pt. Column widths become
// percentages, row r0's height of 6 becomes 6mm, and the fill key "r1:2" colors only that cell.
TEST(DescriptorTable, HiddenPartAndStyles) {
  const TestCard t(R"({"descriptors": [{}, {}],
                       "print": {"hide": {"desc": 1}},
                       "style": {"parts": {"desc": {"size": 9}},
                                 "table": {"desc": {"cols": [30, 40, 30], "rows": {"r0": 6},
                                                    "fill": {"r1:2": "pink"}}}}})");
  const std::string table = table_of(t);
  EXPECT_TRUE(table.starts_with(
      R"(<table class="sf9-desc" data-table="desc" data-part="desc" data-hidden="1" style="font-size: 9pt;"><colgroup><col style="width:30%"><col style="width:40%"><col style="width:30%"></colgroup>)"));
  EXPECT_NE(table.find(R"(<tr style="height: 6mm;"><td data-cell="desc:r0:0">)"), std::string::npos);
  EXPECT_NE(table.find(R"(<tr><td data-cell="desc:r1:0">)"), std::string::npos);
  EXPECT_NE(table.find(R"(<td data-cell="desc:r1:2" style="background-color: pink;"></td>)"), std::string::npos);
  // Of the whole table, only the table element carries a data-part.
  EXPECT_EQ(count_of(table, "data-part"), 1u);
}

}  // namespace
}  // namespace sf9::card_render
