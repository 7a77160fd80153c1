// The school header above the learner list.
#include <gtest/gtest.h>

#include "register_import/grid_builder.h"
#include "register_import/register_parts.h"

namespace sf9::register_import {
namespace {
using testing::grid;

// Used columns are A, D, F, H and J, so the labels sit at positions 0 and 4. Between them "301234"
// is all digits and scores 0, "Region" scores 6 and "Region IV-A" scores 11 and wins. Division
// stays empty because no header row has text right of its label.
TEST(SchoolHeader, RegionBetweenSchoolIdAndDivision) {
  const CellGrid g = grid({{"A3", "School ID"}, {"D3", "301234"}, {"F3", "Region"}, {"H3", "Region IV-A"}, {"J3", "Division"}});
  const RegisterHeader h = read_header(g);
  EXPECT_EQ(h.school_id, "301234");
  EXPECT_EQ(h.region, "Region IV-A");
  EXPECT_EQ(h.division, "");
}

// Only a strictly longer text replaces the best, so ties keep the leftmost, and lengths come from
// base::utf8_length rather than bytes. Both labels must be in row 3 with DIVISION to the right. A
// later label of either kind moves the bounds, which leaves "First" outside them.
TEST(SchoolHeader, RegionCases) {
  const struct {
    const char* what;
    CellGrid g;
    const char* region;
  } cases[] = {
      {"equally long: the left one", grid({{"A3", "SCHOOL ID"}, {"B3", "IV-A"}, {"C3", "IV-B"}, {"D3", "DIVISION"}}), "IV-A"},
      {"longest by characters, not bytes", grid({{"A3", "School ID"}, {"B3", "\xC3\x91\xC3\x91\xC3\x91"}, {"C3", "ABCD"}, {"D3", "Division"}}), "ABCD"},
      {"division left of school id", grid({{"A3", "Division"}, {"B3", "Region I"}, {"C3", "School ID"}}), ""},
      {"no division in row 3", grid({{"A3", "School ID"}, {"B3", "Region I"}, {"A4", "Division"}, {"B4", "X"}}), ""},
      {"no school id in row 3", grid({{"B3", "Region I"}, {"C3", "Division"}, {"A4", "School ID"}}), ""},
      {"both in row 4 only", grid({{"A4", "School ID"}, {"B4", "Region I"}, {"C4", "Division"}}), ""},
      {"digits only are skipped", grid({{"A3", "School ID"}, {"B3", "301234567890"}, {"C3", "V"}, {"D3", "Division"}}), "V"},
      {"digits with other characters are not", grid({{"A3", "School ID"}, {"B3", "12a"}, {"C3", "301-234"}, {"D3", "Division"}}), "301-234"},
      {"the label cell of the region counts", grid({{"A3", "School ID"}, {"B3", "Region"}, {"C3", "XI"}, {"D3", "Division"}}), "Region"},
      {"nothing between", grid({{"A3", "School ID"}, {"B3", "Division"}}), ""},
      {"last label of each wins", grid({{"A3", "School ID"}, {"B3", "First"}, {"C3", "School ID"}, {"D3", "Second"}, {"E3", "Division"}}), "Second"},
  };
  // _region is checked on its own, over the same used columns read_header would pass.
  for (const auto& c : cases) EXPECT_EQ(_region(c.g, _columns(c.g)), c.region) << c.what;
}

TEST(SchoolHeader, LabelsAndValues) {
  // Used columns A, C, E, F, H, J, L and N are positions 0 to 7, and each value is the first text
  // after its label, such as N4 at 7 after L4 at 6. Labels match on letters alone, so "SCHOOL
  // NAME:" counts, and values keep their spaces.
  const CellGrid g = grid({
      {"A3", "School ID"}, {"C3", "301234"}, {"E3", "Region"}, {"F3", "Region IV-A"}, {"H3", "Division"}, {"J3", "Batangas"},
      {"A4", "SCHOOL NAME:"}, {"C4", "San Isidro ES"}, {"H4", "District"}, {"J4", "rosario east"}, {"L4", "School Year"}, {"N4", "2024 - 2025"},
      {"A5", "Grade Level:"}, {"C5", "Grade 4"}, {"E5", "Section"}, {"F5", "  kept as the grid holds it"},
  });
  const RegisterHeader h = read_header(g);
  EXPECT_EQ(h.school_id, "301234");
  EXPECT_EQ(h.region, "Region IV-A");
  EXPECT_EQ(h.division, "Batangas");
  EXPECT_EQ(h.district, "rosario east");
  EXPECT_EQ(h.name, "San Isidro ES");
  EXPECT_EQ(h.school_year, "2024 - 2025");
  EXPECT_EQ(h.grade, "Grade 4");
  EXPECT_EQ(h.section, "  kept as the grid holds it");
  // ordered_json keeps insertion order, so the keys follow the order header_json sets them.
  EXPECT_EQ(header_json(h).dump(),
            R"({"school_id":"301234","region":"Region IV-A","division":"Batangas","district":"rosario east",)"
            R"("name":"San Isidro ES","school_year":"2024 - 2025","grade":"Grade 4","section":"  kept as the grid holds it"})");
}

// "School ID: 301234" is still a SCHOOLID label, since digits and punctuation drop out, but its
// value is sought only to the right. A label with no value passes the search to the next header
// row. A second label cell, being text, is taken as the value.
TEST(SchoolHeader, LabelCases) {
  const struct {
    const char* what;
    CellGrid g;
    std::string RegisterHeader::*key;
    const char* value;
  } cases[] = {
      {"Name of School", grid({{"A4", "Name of School"}, {"B4", "X"}}), &RegisterHeader::name, "X"},
      {"School Name", grid({{"A4", "School Name"}, {"B4", "X"}}), &RegisterHeader::name, "X"},
      {"SCHOOL NAME:", grid({{"A4", "SCHOOL NAME:"}, {"B4", "X"}}), &RegisterHeader::name, "X"},
      {"School Year", grid({{"A5", "School Year"}, {"B5", "2024-2025"}}), &RegisterHeader::school_year, "2024-2025"},
      {"Section: Rizal is no label", grid({{"A5", "Section: Rizal"}, {"B5", "X"}}), &RegisterHeader::section, ""},
      {"a label holding its value: value from the right", grid({{"A3", "School ID: 301234"}, {"B3", "999"}}), &RegisterHeader::school_id, "999"},
      {"a label holding its value, nothing right of it", grid({{"A3", "School ID: 301234"}}), &RegisterHeader::school_id, ""},
      {"nothing after the label in row 3, value in row 4",
       grid({{"A3", "District"}, {"A4", "District"}, {"B4", "North"}, {"Z9", "far"}}), &RegisterHeader::district, "North"},
      {"rows outside 3 to 5", grid({{"A2", "District"}, {"B2", "X"}, {"A6", "District"}, {"B6", "Y"}}), &RegisterHeader::district, ""},
      {"the first label of a row is taken", grid({{"A4", "District"}, {"C4", "District"}, {"D4", "Y"}}), &RegisterHeader::district, "District"},
      {"the first text to the right wins", grid({{"A4", "Grade Level"}, {"C4", "Grade 5"}, {"E4", "Grade 6"}}), &RegisterHeader::grade, "Grade 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_header(c.g).*c.key, c.value) << c.what;
}

// Twelve used columns to the right of the label, counted over the columns
// that hold something anywhere in the sheet.
TEST(SchoolHeader, ValueReachIsTwelveUsedColumns) {
  // The label is at column 0 of row 4. Fillers in row 20, outside the header rows, make columns 1,
  // 3, 5, ... used, so the value at column 2n−1 is used position n.
  const auto with_value_at = [](int used_columns_after) {
    CellGrid g;
    g.set(4, 0, "District");
    // Used columns 1, 3, 5, ... (the even ones stay empty in the whole sheet).
    for (int i = 1; i <= used_columns_after; ++i) g.set(20, 2 * i - 1, "filler");
    g.set(4, 2 * used_columns_after - 1, "North");
    return g;
  };
  // For 12 the value sits at position 12, which is 0 plus kValueReach and the last one reached.
  // For 13 it sits one position too far.
  EXPECT_EQ(read_header(with_value_at(12)).district, "North");
  EXPECT_EQ(read_header(with_value_at(13)).district, "");
}

TEST(SchoolHeader, NoLabelsAllEmpty) {
  // "School Form 1" has letters matching no label, and C8 lies outside the header rows, so every
  // field stays empty.
  const RegisterHeader h = read_header(grid({{"A1", "School Form 1"}, {"C8", "DELA CRUZ, JUAN"}}));
  for (const auto key : {&RegisterHeader::school_id, &RegisterHeader::region, &RegisterHeader::division, &RegisterHeader::district,
                          &RegisterHeader::name, &RegisterHeader::school_year, &RegisterHeader::grade, &RegisterHeader::section}) {
    EXPECT_EQ(h.*key, "");
  }
}

}  // namespace
}  // namespace sf9::register_import
