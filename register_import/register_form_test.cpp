// The form, the learner columns, the row markers and the text normalisers.
#include <gtest/gtest.h>

#include "register_import/grid_builder.h"
#include "register_import/register_parts.h"

namespace sf9::register_import {
namespace {
using testing::grid;

// _flat must collapse runs of white space to one space, trim, and upper-case with full case
// mapping, so its output can be longer than its input: a sharp s becomes two letters and the
// ligature two. All-blank input flattens to the empty string.
TEST(TextNormalisers, Flat) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  Birth   date\n(mm/dd) ", "BIRTH DATE (MM/DD)"},
      {"se\xC3\xB1or", "SE\xC3\x91OR"},                      // ñ -> Ñ
      {"a\xC2\xA0\xE3\x80\x80" "b\x1F" "c", "A B C"},        // NBSP, ideographic space, unit separator
      {"stra\xC3\x9F" "e", "STRASSE"},
      {"\xEF\xAC\x81rst name", "FIRST NAME"},
      {"", ""},
      {" \t\n", ""},
  };
  // Streaming c.in names the failing case in the message.
  for (const auto& c : cases) EXPECT_EQ(_flat(c.in), c.out) << c.in;
}

// _letters_only upper-cases first and then keeps only A to Z, so digits, punctuation, spaces and
// any letter outside that range are dropped; the ligature survives only because upper-casing
// expands it first.
TEST(TextNormalisers, LettersOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Grade Level:", "GRADELEVEL"},
      {"A\xC3\xB1o", "AO"},  // Año: Ñ is no A to Z letter
      {"School ID:", "SCHOOLID"},
      {"Name of School", "NAMEOFSCHOOL"},
      {"School ID: 301234", "SCHOOLID"},
      {"\xEF\xAC\x81rst", "FIRST"},  // the ligature upper-cases to F and I
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(_letters_only(c.in), c.out) << c.in;
}

// Only rows 1 to 3 count, so the same heading in A4 gives "". Case and spacing do not matter
// because the text is flattened. A bare SF1 without parentheses names no form. Where both forms
// are named, sf2 wins.
TEST(RegisterForm, FromTheFirstThreeRows) {
  const struct {
    CellGrid g;
    const char* form;
  } cases[] = {
      {grid({{"A1", "School Form 2 (SF2) Daily Attendance Report of Learners"}}), "sf2"},
      {grid({{"A1", "School Form 1 (SF 1) School Register"}}), "sf1"},
      {grid({{"C3", "school   form 1"}}), "sf1"},
      {grid({{"A2", "(sf 2)"}}), "sf2"},
      {grid({{"A1", "(SF1)"}}), "sf1"},
      {grid({{"A4", "School Form 1 (SF 1) School Register"}}), ""},
      {grid({{"A1", "School Form 1 and School Form 2"}}), "sf2"},
      // Cells join with one space, so a marker may span two neighbours.
      {grid({{"A1", "School"}, {"B1", "Form 2"}}), "sf2"},
      {grid({{"A1", "(SF"}, {"B1", "1)"}}), "sf1"},
      {grid({{"A1", "SCHOOL FORM 3"}}), ""},
      {grid({{"A1", "SF1"}}), ""},
      {grid({}), ""},
  };
  // Two neighbours join across a space: "(SF" and "1)" become "(SF 1)", which matches.
  for (const auto& c : cases) EXPECT_EQ(form_of(c.g), c.form);
}

// Column 0 is set after column 1 and no form is found, so the joined text does not follow column
// order; it follows the order entries() yields the cells.
TEST(RegisterForm, RowsJoinInGridOrder) {
  CellGrid g;
  g.set(1, 1, "Form 1");
  g.set(1, 0, "School");
  EXPECT_EQ(form_of(g), "");  // "FORM 1 SCHOOL"
}

// Expected columns are zero-based indexes, so the fallback letters A, C, G, H and J read as 0, 2,
// 6, 7 and 9. An empty optional means no column for that key.
struct ColumnsCase {
  const char* what;
  CellGrid g;
  const char* form;
  std::optional<int> lrn, name, sex, birth, age;
  bool sex_by_caption;
};

// Captions are searched in rows 5 to 7, row by row and left to right in each row, and the first
// hit for a key stays. NAME, SEX and AGE must begin the flattened caption, while LRN and BIRTH
// DATE may stand anywhere in it. School Form 2 falls back only for the name, at C. sex_by_caption
// is true only when a caption, not a fallback letter, gave the sex column.
TEST(LearnerColumns, CaptionsAndFallbacks) {
  const ColumnsCase cases[] = {
      {"no captions, School Form 1", grid({{"A1", "x"}}), "sf1", 0, 2, 6, 7, 9, false},
      {"no captions, unknown form", grid({{"A1", "x"}}), "", 0, 2, 6, 7, 9, false},
      {"no captions, School Form 2", grid({{"A1", "x"}}), "sf2", std::nullopt, 2, std::nullopt, std::nullopt, std::nullopt, false},
      {"first hit wins, row 5 before row 6", grid({{"A5", "LRN"}, {"B6", "LRN"}}), "sf1", 0, 2, 6, 7, 9, false},
      {"row 5 before row 6 whatever the column", grid({{"D5", "LRN"}, {"A6", "LRN"}}), "sf1", 3, 2, 6, 7, 9, false},
      {"left before right", grid({{"E6", "LRN No."}, {"B6", "Learner Reference Number (LRN)"}}), "sf1", 1, 2, 6, 7, 9, false},
      {"LEARNER'S NAME does not begin with NAME", grid({{"B6", "LEARNER'S NAME"}}), "sf2", std::nullopt, 2, std::nullopt, std::nullopt, std::nullopt, false},
      {"sex by caption", grid({{"F6", "SEX (M/F)"}}), "sf1", 0, 2, 5, 7, 9, true},
      {"sex by caption in School Form 2", grid({{"D7", "Sex"}}), "sf2", std::nullopt, 2, 3, std::nullopt, std::nullopt, true},
      {"birth caption", grid({{"K5", "Birth Date (mm/dd/yyyy)"}}), "sf1", 0, 2, 6, 10, 9, false},
      {"BIRTHDATE is no birth caption", grid({{"K5", "BIRTHDATE"}}), "sf1", 0, 2, 6, 7, 9, false},
      {"BIRTHDATE in School Form 2", grid({{"K5", "BIRTHDATE"}}), "sf2", std::nullopt, 2, std::nullopt, std::nullopt, std::nullopt, false},
      {"age caption", grid({{"L6", "AGE as of 1st Friday of June"}}), "sf1", 0, 2, 6, 7, 11, false},
      {"MOTHER'S AGE is no age caption", grid({{"L6", "MOTHER'S AGE"}}), "sf1", 0, 2, 6, 7, 9, false},
      {"captions outside rows 5 to 7", grid({{"B4", "LRN"}, {"D8", "NAME"}}), "sf1", 0, 2, 6, 7, 9, false},
      {"white space and case", grid({{"C6", "  name\n(Last, First)"}, {"H6", "birth   date"}}), "sf1", 0, 2, 6, 7, 9, false},
      {"one cell, several keys", grid({{"D6", "NAME / LRN / BIRTH DATE"}}), "sf1", 3, 3, 6, 3, 9, false},
      {"a later caption does not replace a found one", grid({{"C6", "NAME"}, {"R7", "Name"}}), "sf1", 0, 2, 6, 7, 9, false},
  };
  // Each key is checked on its own and tagged with the case's description, so one mismatch does
  // not hide the others.
  for (const auto& c : cases) {
    const ColumnMap m = find_columns(c.g, c.form);
    EXPECT_EQ(m.lrn, c.lrn) << c.what;
    EXPECT_EQ(m.name, c.name) << c.what;
    EXPECT_EQ(m.sex, c.sex) << c.what;
    EXPECT_EQ(m.birth, c.birth) << c.what;
    EXPECT_EQ(m.age, c.age) << c.what;
    EXPECT_EQ(m.sex_by_caption, c.sex_by_caption) << c.what;
  }
}

// Without a form argument the form is "", which takes the School Form 1 fallback letters, so the
// LRN column is A, index 0.
TEST(LearnerColumns, FormDefaultsToUnknown) {
  EXPECT_EQ(find_columns(grid({{"A1", "x"}})).lrn, 0);
}

// A comma anywhere rules out a marker. TOTAL or COMBINED must stand as a whole word, so TOTALS,
// SUBTOTAL, TOTAL_MALE and TOTAL2 give none, while a hyphen still separates words. COMBINED or
// FEMALE makes "end" before MALE is tried, and MALES is no whole MALE, so "TOTAL MALES" ends too.
TEST(RowMarkers, MaleEndEndOrNone) {
  const struct {
    const char* name;
    std::optional<std::string> marker;
  } cases[] = {
      {"TOTAL MALE", "male-end"},
      {"<=== TOTAL MALE ===>", "male-end"},
      {"<=== MALE | TOTAL Per Day ===>", "male-end"},
      {"Total Male", "male-end"},
      {"total male", "male-end"},
      {"TOTAL FEMALE", "end"},
      {"<=== FEMALE | TOTAL Per Day ===>", "end"},
      {"COMBINED", "end"},
      {"Combined Total", "end"},
      {"Combined TOTAL PER DAY", "end"},
      {"COMBINED MALE", "end"},
      {"TOTAL", "end"},
      {"Total:", "end"},
      {"TOTALS", std::nullopt},
      {"MALE", std::nullopt},
      {"FEMALE", std::nullopt},
      {"TOTAL, MALE", std::nullopt},
      {"Dela Cruz, Juan", std::nullopt},
      {"Dela Cruz, Total", std::nullopt},
      {"SUBTOTAL", std::nullopt},
      {"TOTAL_MALE", std::nullopt},
      {"TOTAL2", std::nullopt},
      {"TOTAL\xC3\x91", std::nullopt},  // a letter of another alphabet joins the word
      {"TOTAL-MALE", "male-end"},
      {"TOTAL MALES", "end"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(marker_of(c.name), c.marker) << c.name;
}

}  // namespace
}  // namespace sf9::register_import
