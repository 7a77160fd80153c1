// The three kinds of sheet, checked cell by cell with the styles they carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grade_workbook/frame.h"
#include "grade_workbook/grade_workbook.h"
#include "grade_workbook/sheets.h"
#include "test_support.h"

namespace sf9::grade_workbook {
namespace {

using testing::J;

// The sheet builders take the learner maps already filtered by build.
std::vector<JsonValue> learners_of(const char* json) { return J(json).as_array(); }

// Shares one Styles across each test, so style() can turn a stored index back into its CellStyle.
class WorkbookSheets : public ::testing::Test {
 protected:
  Styles styles;

  // A missing cell is recorded as a test failure and a static default Cell is returned. The
  // comparison that follows still runs, and nothing dereferences null.
  const Sheet::Cell& cell(const Sheet& ws, int r, int c) {
    const Sheet::Cell* found = ws.find(r, c);
    if (!found) {
      ADD_FAILURE() << ws.name() << ": no cell at row " << r << ", column " << c;
      static const Sheet::Cell none;
      return none;
    }
    return *found;
  }
  const CellStyle& style(const Sheet& ws, int r, int c) { return styles.style_at(cell(ws, r, c).style); }
  CellValue value(const Sheet& ws, int r, int c) { return cell(ws, r, c).value; }
  std::string text(const Sheet& ws, int r, int c) { return cell(ws, r, c).value.text; }
};

// The school name holds markup and the adviser an entity. The tests expect "Narra NHS" and "Ana
// Cruz", so both are stripped to plain text.
const JsonValue SECTION = J(R"({"school": {"name": "<b>Narra</b> NHS", "adviser": "Ana&nbsp;Cruz"},
                               "class": {"grade": "7", "section": "Narra", "school_year": "2024-2025"}})");

std::string eight_rows() {
  std::string rows = "[";
  // Builds eight area rows labelled "Area 0" to "Area 7", with a comma before every row but the
  // first.
  for (int i = 0; i < 8; ++i) rows += std::string(i ? "," : "") + R"({"label": "Area )" + std::to_string(i) + R"("})";
  return rows + "]";
}

// With no learners the sheet has only the four learner columns, so each of the three heading rows
// is merged across A to D. Only the title row gets a height of 22, and row 3 stays empty, leaving
// a gap before the header row at 4.
TEST_F(WorkbookSheets, HeadingRowsNameSheetSchoolAndClass) {
  const Sheet ws = _term_sheet(0, SECTION, {}, styles, "Quarter 1");
  EXPECT_EQ(text(ws, 0, 0), "SF9 grades \u2014 Quarter 1");
  EXPECT_EQ(style(ws, 0, 0), (CellStyle{.sz = 14, .bold = true, .h = "left"}));
  EXPECT_EQ(ws.heights.at(0), 22);
  EXPECT_EQ(text(ws, 1, 0), "Narra NHS");
  EXPECT_EQ(style(ws, 1, 0), (CellStyle{.sz = 11, .bold = true, .h = "left"}));
  EXPECT_EQ(text(ws, 2, 0), "Grade 7 Narra  \u00B7  School Year 2024-2025  \u00B7  Adviser: Ana Cruz");
  EXPECT_EQ(style(ws, 2, 0), (CellStyle{.h = "left"}));
  EXPECT_EQ(ws.merges(), (std::vector<std::string>{"A1:D1", "A2:D2", "A3:D3"}));
  for (int c = 0; c <= ws.max_c(); ++c) EXPECT_EQ(ws.find(3, c), nullptr) << "row 3 stays empty";
  EXPECT_FALSE(ws.heights.count(1) || ws.heights.count(2));
}

// Each part is trimmed, empty parts are dropped, and the rest are joined with two spaces on either
// side of a middle dot. A grade of 7.0 prints as "7.0". A class or school that is not a map, or a
// null section, gives an empty line. The final sheet always has four merges: three heading rows
// and the note.
TEST_F(WorkbookSheets, ClassLineDropsEmptyParts) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"class": {"grade": "", "section": "Narra"}})", "Narra"},
      {R"({"class": {"grade": " 7 "}})", "Grade 7"},
      {R"({"class": {"school_year": "   "}, "school": {"adviser": "<i></i>"}})", ""},
      {R"({"class": {"grade": 7.0, "school_year": "2025"}})", "Grade 7.0  \u00B7  School Year 2025"},
      {R"({"school": {"adviser": "Ana"}})", "Adviser: Ana"},
      {R"({"class": "7", "school": []})", ""},
      {"null", ""},
  };
  for (const auto& [json, expected] : cases) {
    Styles local;
    const Sheet ws = _final_sheet(J(json), {}, local);
    ASSERT_NE(ws.find(2, 0), nullptr);
    EXPECT_EQ(ws.find(2, 0)->value.text, expected) << json;
    EXPECT_EQ(ws.find(1, 0)->value, CellValue::string("")) << "an unnamed school still gets its merged row";
    EXPECT_EQ(ws.merges().size(), 4u);
  }
}

// The header row is row 4, and learners start at row 5 numbered from 1. The name loses its markup.
// A missing name leaves a blank cell that is still boxed. LRN is always written as text, so the
// 12-digit integer keeps its digits and 1.5 becomes "1.5". Sex is copied as stored, even when it
// is the integer 1.
TEST_F(WorkbookSheets, LearnerColumns) {
  const auto learners = learners_of(R"([
      {"name": "<b>Dela Cruz</b>, Juan", "lrn": 123456789012, "sex": "M"},
      {"lrn": "012345678901", "sex": 1},
      {"name": "Reyes", "lrn": 1.5}])");
  const Sheet ws = _term_sheet(0, SECTION, learners, styles, "Term 1");
  const std::pair<const char*, CellStyle> heads[] = {
      {"No.", {.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}},
      {"Learner", {.bold = true, .h = "left", .b = ALL, .fill = GREY_HEAD}},
      {"LRN", {.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}},
      {"Sex", {.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}},
  };
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(text(ws, 4, c), heads[c].first);
    EXPECT_EQ(style(ws, 4, c), heads[c].second) << heads[c].first;
  }
  EXPECT_EQ(value(ws, 5, 0), CellValue::integer(1));
  EXPECT_EQ(value(ws, 5, 1), CellValue::string("Dela Cruz, Juan"));
  EXPECT_EQ(style(ws, 5, 1), (CellStyle{.h = "left", .b = ALL}));
  EXPECT_EQ(value(ws, 5, 2), CellValue::string("123456789012"));
  EXPECT_EQ(value(ws, 5, 3), CellValue::string("M"));
  EXPECT_EQ(value(ws, 6, 0), CellValue::integer(2));
  EXPECT_EQ(value(ws, 6, 1), CellValue::string(""));  // blank but boxed
  EXPECT_EQ(style(ws, 6, 1), (CellStyle{.h = "left", .b = ALL}));
  EXPECT_EQ(value(ws, 6, 2), CellValue::string("012345678901"));
  EXPECT_EQ(value(ws, 6, 3), CellValue::integer(1));  // the sex as stored
  EXPECT_EQ(value(ws, 7, 2), CellValue::string("1.5"));
  EXPECT_EQ(style(ws, 7, 0), CellStyle{.b = ALL});
}

// Eight areas fill columns 4 to 11, so the merges reach L. The widths are the four learner columns
// followed by 11 for each area. The header row is 45 high, the freeze keeps five rows and two
// columns in view, and only period 0's sheet is selected.
TEST_F(WorkbookSheets, EightAreasOnAPeriodSheet) {
  const auto learners = learners_of(("[{\"rows\": " + eight_rows() + "}]").c_str());
  const Sheet ws = _term_sheet(1, SECTION, learners, styles, "Quarter 2");
  EXPECT_FALSE(ws.selected());
  EXPECT_EQ(ws.merges(), (std::vector<std::string>{"A1:L1", "A2:L2", "A3:L3"}));
  EXPECT_EQ(ws.heights.at(4), 45);
  EXPECT_EQ(ws.freeze, (std::pair{5, 2}));
  EXPECT_EQ(ws.widths, (std::vector<double>{5, 34, 15, 6, 11, 11, 11, 11, 11, 11, 11, 11}));
  EXPECT_EQ(text(ws, 4, 11), "Area 7");
  EXPECT_EQ(ws.max_c(), 11);
  EXPECT_TRUE(_term_sheet(0, SECTION, learners, styles, "Quarter 1").selected());
}

// After the eight areas, General Average takes column 12 with wrapping and Remarks takes column 13
// without it, with widths 12 and 11.
TEST_F(WorkbookSheets, EightAreasOnTheFinalSheet) {
  const auto learners = learners_of(("[{\"rows\": " + eight_rows() + "}]").c_str());
  const Sheet ws = _final_sheet(SECTION, learners, styles);
  EXPECT_EQ(ws.name(), "Final");
  EXPECT_FALSE(ws.selected());
  EXPECT_EQ(text(ws, 4, 12), "General Average");
  EXPECT_EQ(style(ws, 4, 12), (CellStyle{.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(text(ws, 4, 13), "Remarks");
  EXPECT_EQ(style(ws, 4, 13), (CellStyle{.bold = true, .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(ws.merges().front(), "A1:N1");
  EXPECT_EQ(ws.widths, (std::vector<double>{5, 34, 15, 6, 11, 11, 11, 11, 11, 11, 11, 11, 12, 11}));
}

// A main area's header is bold with its markup stripped, and a component's is italic instead. A
// row that is not a map still takes a column, with an empty header.
TEST_F(WorkbookSheets, AreaHeadersOfMainAreasAndComponents) {
  const auto learners = learners_of(R"([{"rows": [{"label": "<b>MAPEH</b>"}, {"label": "Music", "component": true}, "x"]}])");
  const Sheet ws = _term_sheet(0, SECTION, learners, styles, "Term 1");
  EXPECT_EQ(text(ws, 4, 4), "MAPEH");
  EXPECT_EQ(style(ws, 4, 4), (CellStyle{.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(text(ws, 4, 5), "Music");
  EXPECT_EQ(style(ws, 4, 5), (CellStyle{.italic = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(value(ws, 4, 6), CellValue::string(""));  // a row that is not a map: empty header
}

// With no learners, the term sheet ends at the header row and column 3. The final sheet puts
// General Average and Remarks straight after the learner columns. The note goes at row 6: the
// first data row 5, plus zero learners, plus one blank row.
TEST_F(WorkbookSheets, NoLearners) {
  const Sheet term = _term_sheet(0, SECTION, {}, styles, "Term 1");
  EXPECT_EQ(term.max_c(), 3);
  EXPECT_EQ(term.max_r(), 4);
  EXPECT_EQ(term.widths, (std::vector<double>{5, 34, 15, 6}));
  const Sheet final_sheet = _final_sheet(SECTION, {}, styles);
  EXPECT_EQ(text(final_sheet, 4, 4), "General Average");
  EXPECT_EQ(text(final_sheet, 4, 5), "Remarks");
  EXPECT_EQ(text(final_sheet, 6, 0),
            "A blank Final Grade means a term is still missing, or a grade that is not a number from 60 to 100 was "
            "left out; a blank General Average means a Final Grade is.");
  EXPECT_EQ(style(final_sheet, 6, 0), (CellStyle{.sz = 9, .italic = true, .h = "left"}));
  EXPECT_EQ(final_sheet.merges().back(), "A7:F7");
}

// Exported anyway with a refused grade (the page sends it as typed, with no
// final grade): the note names that reason for a blank Final Grade as well.
TEST_F(WorkbookSheets, TheNoteNamesBothReasonsForABlankFinalGrade) {
  // The out-of-range term 150 arrives with a null final, so Final Grade is blank. With one learner
  // the note lands on row 7.
  const auto learners = learners_of(R"([{"rows": [{"label": "Math", "terms": [150, 80, 80], "final": null}], "ga": null}])");
  const Sheet ws = _final_sheet(SECTION, learners, styles);
  EXPECT_EQ(value(ws, 5, 4), CellValue::none());
  EXPECT_EQ(text(ws, 7, 0),
            "A blank Final Grade means a term is still missing, or a grade that is not a number from 60 to 100 was "
            "left out; a blank General Average means a Final Grade is.");
}

// Neither learner has rows, so there are no area columns and the term sheet stops at column 3. On
// the final sheet, column 4 is General Average for every learner and is always bold and blue: a
// missing ga is None, and 88 is an integer.
TEST_F(WorkbookSheets, LearnersWithoutRows) {
  const auto learners = learners_of(R"([{"name": "A", "rows": []}, {"name": "B", "ga": 88}])");
  const Sheet term = _term_sheet(0, SECTION, learners, styles, "Term 1");
  EXPECT_EQ(term.max_c(), 3);
  const Sheet final_sheet = _final_sheet(SECTION, learners, styles);
  for (int r : {5, 6}) {
    EXPECT_EQ(style(final_sheet, r, 4), (CellStyle{.bold = true, .b = ALL, .fill = BLUE_DERIVED}));
    EXPECT_EQ(style(final_sheet, r, 5), CellStyle{.b = ALL});
  }
  EXPECT_EQ(value(final_sheet, 5, 4), CellValue::none());
  EXPECT_EQ(value(final_sheet, 6, 4), CellValue::integer(88));
}

// Areas come from the first learner, three of them. For period 2, row b has only two terms, so its
// cell is None, but it is still blue because the row is derived. " 85.50 " is trimmed and read as
// the real 85.5. The second learner's rows are matched by position, not key. Its text "123" reads
// as characters, so entry 2 is "3" and becomes the integer 3. Its fourth row has no column. The
// third learner has one row, so only column 4 is written. "INC" stays text, and "90" becomes an
// integer.
TEST_F(WorkbookSheets, PeriodCellsComeFromEachLearnersOwnRows) {
  const auto learners = learners_of(R"([
      {"rows": [{"key": "a", "label": "A", "terms": [90, 80, 70]},
                {"key": "b", "label": "B", "derived": true, "terms": [1, 2]},
                {"key": "c", "label": "C", "terms": ["90", "INC", " 85.50 "]}]},
      {"rows": [{"key": "c", "terms": [null, null, 99]}, {"key": "a", "derived": 1, "terms": "123"},
                {"key": "b"}, {"key": "extra", "terms": [5, 5, 5]}]},
      {"rows": [{"terms": [1, 1, 1]}]}])");
  const Sheet ws = _term_sheet(2, SECTION, learners, styles, "Term 3");
  const CellStyle boxed{.b = ALL}, blue{.b = ALL, .fill = BLUE_DERIVED};
  EXPECT_EQ(value(ws, 5, 4), CellValue::integer(70));
  EXPECT_EQ(value(ws, 5, 5), CellValue::none());  // only two terms: blank ...
  EXPECT_EQ(style(ws, 5, 5), blue);                // ... boxed and blue on a derived row
  EXPECT_EQ(value(ws, 5, 6), CellValue::real(85.5));
  EXPECT_EQ(style(ws, 5, 6), boxed);
  // Matched by position, whatever the key.
  EXPECT_EQ(value(ws, 6, 4), CellValue::integer(99));
  EXPECT_EQ(value(ws, 6, 5), CellValue::integer(3));  // a text read as its characters
  EXPECT_EQ(style(ws, 6, 5), blue);                   // the learner's own row decides
  EXPECT_EQ(value(ws, 6, 6), CellValue::none());
  EXPECT_EQ(ws.find(6, 7), nullptr);  // rows beyond the area columns appear nowhere
  // Fewer rows than areas: no cells at all in the rest.
  EXPECT_EQ(value(ws, 7, 4), CellValue::integer(1));
  EXPECT_EQ(ws.find(7, 5), nullptr);
  EXPECT_EQ(ws.find(7, 6), nullptr);

  const Sheet first = _term_sheet(0, SECTION, learners, styles, "Term 1");
  EXPECT_EQ(value(first, 5, 6), CellValue::integer(90));
  const Sheet second = _term_sheet(1, SECTION, learners, styles, "Term 2");
  EXPECT_EQ(value(second, 5, 6), CellValue::string("INC"));
}

TEST_F(WorkbookSheets, AreasComeFromTheFirstLearnerWithRows) {
  const auto learners = learners_of(R"([{"rows": []}, {"rows": [{"label": "1"}, {"label": "2"}, {"label": "3"},
      {"label": "4"}, {"label": "5"}]}, {"rows": [{"label": "other"}]}])");
  // The first learner's rows are empty, so the second learner's five rows decide, and the third
  // learner's list is ignored.
  const auto areas = _areas(learners);
  ASSERT_EQ(areas.size(), 5u);
  EXPECT_EQ(areas[0].label, "1");
  EXPECT_EQ(areas[4].label, "5");
  // Rows that are null, 0 or missing all give no areas and no error.
  EXPECT_TRUE(_areas(learners_of(R"([{"rows": null}, {"rows": 0}, {}])")).empty());
  // The flags are read as truthy: "yes" sets derived, and 0 leaves component false. The key is
  // kept as its JSON value.
  const auto flags = _areas(learners_of(R"([{"rows": [{"key": "k", "derived": "yes", "component": 0}]}])"));
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].key, J(R"("k")"));
  EXPECT_TRUE(flags[0].derived);
  EXPECT_FALSE(flags[0].component);
}

// The final 90.0 is written as the integer 90, and the text "88" as the integer 88. Final grades
// get borders only, even on a derived row. The general average is 87.5 as a real and is bold and
// blue even when null. A missing remark becomes an empty text, and the remark 75 stays an integer.
// With three learners the note is on row 9 and is merged to column H, which is Remarks after two
// areas and the average.
TEST_F(WorkbookSheets, FinalGradesAverageAndRemark) {
  const auto learners = learners_of(R"([
      {"rows": [{"label": "A", "final": 90.0}, {"label": "B", "derived": true, "final": "88"}], "ga": 87.5, "ga_remark": "Passed"},
      {"rows": [{"final": null}], "ga": null},
      {"ga_remark": 75}])");
  const Sheet ws = _final_sheet(SECTION, learners, styles);
  EXPECT_EQ(value(ws, 5, 4), CellValue::integer(90));
  EXPECT_EQ(value(ws, 5, 5), CellValue::integer(88));
  EXPECT_EQ(style(ws, 5, 5), CellStyle{.b = ALL});  // final grades carry no fill
  EXPECT_EQ(value(ws, 5, 6), CellValue::real(87.5));
  EXPECT_EQ(style(ws, 5, 6), (CellStyle{.bold = true, .b = ALL, .fill = BLUE_DERIVED}));
  EXPECT_EQ(value(ws, 5, 7), CellValue::string("Passed"));
  EXPECT_EQ(value(ws, 6, 6), CellValue::none());
  EXPECT_EQ(style(ws, 6, 6), (CellStyle{.bold = true, .b = ALL, .fill = BLUE_DERIVED}));
  EXPECT_EQ(value(ws, 6, 7), CellValue::string(""));
  EXPECT_EQ(value(ws, 7, 7), CellValue::integer(75));  // the remark as stored
  // Three learners: row 8 empty, the note in row 9.
  for (int c = 0; c <= 7; ++c) EXPECT_EQ(ws.find(8, c), nullptr);
  EXPECT_EQ(text(ws, 9, 0).substr(0, 21), "A blank Final Grade m");
  EXPECT_EQ(ws.merges().back(), "A10:H10");
  EXPECT_EQ(ws.heights.at(4), 45);
  EXPECT_EQ(ws.freeze, (std::pair{5, 2}));
}

// The ten months fill columns 4 to 13, followed by Class days (wrapped), Present and Absent. The
// header row is 30 high. The freeze keeps six rows in view, including the class-days row, whose
// label is merged A6:D6 and aligned right. The first learner's days fill that row: "21" becomes
// the integer 21, and months past the list are None but grey. Its class-days total is 63, read
// from the learner's totals. The learner's own row boxes the months past its present list. Its
// totals are blue, with Present also bold.
TEST_F(WorkbookSheets, AttendanceWithTenMonths) {
  const auto section = J(R"({"months": ["Jun","Jul","Aug","Sep","Oct","Nov","Dec","Jan","Feb","Mar"]})");
  const auto learners = learners_of(R"([
      {"attendance": {"days": [20, 22, "21"], "present": [19, 20], "totals": {"days": 63, "present": 39, "absent": 24}}}])");
  const Sheet ws = _attendance_sheet(section, learners, styles);
  EXPECT_EQ(ws.name(), "Attendance");
  EXPECT_FALSE(ws.selected());
  EXPECT_EQ(text(ws, 0, 0), "SF9 attendance");
  EXPECT_EQ(ws.merges(), (std::vector<std::string>{"A1:Q1", "A2:Q2", "A3:Q3", "A6:D6"}));
  EXPECT_EQ(text(ws, 4, 4), "Jun");
  EXPECT_EQ(text(ws, 4, 13), "Mar");
  EXPECT_EQ(text(ws, 4, 14), "Class days");
  EXPECT_EQ(style(ws, 4, 14), (CellStyle{.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(text(ws, 4, 15), "Present");
  EXPECT_EQ(text(ws, 4, 16), "Absent");
  for (int c : {4, 13, 15, 16}) EXPECT_EQ(style(ws, 4, c), (CellStyle{.bold = true, .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(ws.heights.at(4), 30);
  EXPECT_EQ(ws.freeze, (std::pair{6, 2}));
  EXPECT_EQ(ws.widths, (std::vector<double>{5, 34, 15, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 10, 9, 9}));

  EXPECT_EQ(text(ws, 5, 0), "No. of class days");
  EXPECT_EQ(style(ws, 5, 0), (CellStyle{.bold = true, .h = "right", .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(value(ws, 5, 6), CellValue::integer(21));
  EXPECT_EQ(value(ws, 5, 7), CellValue::none());
  EXPECT_EQ(style(ws, 5, 7), (CellStyle{.bold = true, .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(value(ws, 5, 14), CellValue::integer(63));
  EXPECT_EQ(style(ws, 5, 15), (CellStyle{.b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(style(ws, 5, 16), (CellStyle{.b = ALL, .fill = GREY_HEAD}));

  EXPECT_EQ(value(ws, 6, 5), CellValue::integer(20));
  EXPECT_EQ(value(ws, 6, 6), CellValue::none());  // present shorter than the months: blank ...
  EXPECT_EQ(style(ws, 6, 6), CellStyle{.b = ALL});  // ... but boxed
  EXPECT_EQ(style(ws, 6, 13), CellStyle{.b = ALL});
  EXPECT_EQ(value(ws, 6, 14), CellValue::integer(63));
  EXPECT_EQ(style(ws, 6, 14), (CellStyle{.b = ALL, .fill = BLUE_DERIVED}));
  EXPECT_EQ(value(ws, 6, 15), CellValue::integer(39));
  EXPECT_EQ(style(ws, 6, 15), (CellStyle{.bold = true, .b = ALL, .fill = BLUE_DERIVED}));
  EXPECT_EQ(value(ws, 6, 16), CellValue::integer(24));
}

// With no months, the three total columns start at 4. A days value that is a number causes no
// error here. The class-days row takes 180 from totals.days and leaves an empty text under
// Present.
TEST_F(WorkbookSheets, AttendanceWithoutMonths) {
  const auto learners = learners_of(R"([{"attendance": {"days": 5, "totals": {"days": 180}}}])");
  const Sheet ws = _attendance_sheet(J("{}"), learners, styles);
  EXPECT_EQ(text(ws, 4, 4), "Class days");
  EXPECT_EQ(text(ws, 4, 5), "Present");
  EXPECT_EQ(text(ws, 4, 6), "Absent");
  EXPECT_EQ(value(ws, 5, 4), CellValue::integer(180));
  EXPECT_EQ(value(ws, 5, 5), CellValue::string(""));
  EXPECT_EQ(ws.merges().back(), "A6:D6");
  EXPECT_EQ(ws.max_c(), 6);
}

// The first learner has no attendance, so the class-days row is None from column 4 to 7, and the
// second learner's days are never used. A null month label is blank, and the number 7 becomes the
// text "7". The first learner's row is blank but boxed. The second learner's row holds 18 for June
// and the present total 57 at column 8.
TEST_F(WorkbookSheets, ClassDaysComeFromTheFirstLearnerOnly) {
  const auto section = J(R"({"months": ["Jun", null, 7]})");
  const auto learners = learners_of(R"([{"name": "no attendance"},
      {"attendance": {"days": [20, 20, 20], "present": [18, 19, 20], "totals": {"present": 57}}}])");
  const Sheet ws = _attendance_sheet(section, learners, styles);
  EXPECT_EQ(value(ws, 4, 5), CellValue::string(""));  // a null label is blank
  EXPECT_EQ(value(ws, 4, 6), CellValue::string("7"));  // labels are always text
  for (int c = 4; c <= 7; ++c) EXPECT_EQ(value(ws, 5, c), CellValue::none()) << c;
  EXPECT_EQ(value(ws, 7, 4), CellValue::integer(18));
  EXPECT_EQ(value(ws, 7, 8), CellValue::integer(57));
  EXPECT_EQ(value(ws, 6, 4), CellValue::none());
  EXPECT_EQ(style(ws, 6, 4), CellStyle{.b = ALL});
}

TEST_F(WorkbookSheets, NoLearnersOnTheAttendanceSheet) {
  // With no learners, the class-days row is still written in grey and ends the sheet at row 5.
  const Sheet ws = _attendance_sheet(J(R"({"months": ["Jun", "Jul"]})"), {}, styles);
  EXPECT_EQ(value(ws, 5, 4), CellValue::none());
  EXPECT_EQ(style(ws, 5, 4), (CellStyle{.bold = true, .b = ALL, .fill = GREY_HEAD}));
  EXPECT_EQ(value(ws, 5, 6), CellValue::none());
  EXPECT_EQ(ws.max_r(), 5);
}

}  // namespace
}  // namespace sf9::grade_workbook
