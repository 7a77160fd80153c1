#pragma once
// The frame every sheet shares: three heading rows (title, school, class
// line), an empty row, the header row 4, then one row per learner whose
// columns A to D identify the learner. Data columns start at E.
#include <string>
#include <string_view>
#include <vector>

#include "grade_workbook/sheet.h"
#include "grade_workbook/values.h"

namespace sf9::grade_workbook {

// Row of the column headers, and the first column after the identity columns.
inline constexpr int HEADER_ROW = 4;
inline constexpr int FIRST_DATA_COL = 4;

// Widths of the identity columns "No.", "Learner", "LRN" and "Sex".
std::vector<double> identity_widths();

// One learning-area column, taken from the first learner that has rows.
struct AreaColumn {
  JsonValue key;
  std::string label;
  bool derived = false;
  bool component = false;
};

// Writes rows 0 to 2, each merged from column A to `last_col`; answers HEADER_ROW.
int _heading(Sheet& ws, std::string_view title, const JsonValue& section, int last_col);
// The four identity headers in row `r`; answers FIRST_DATA_COL.
int _learner_head(Sheet& ws, int r);
// Learner `l`'s identity cells in row `r`; `n` is the learner's number from 1.
void _learner_cells(Sheet& ws, int r, int n, const JsonValue& l);
// The area columns, in column order: one per row of the first learner whose
// "rows" is not empty; none when no learner has rows.
std::vector<AreaColumn> _areas(const std::vector<JsonValue>& learners);

// Text form stripped of white space at both ends ("" for a missing value).
std::string trimmed_text(const JsonValue& v);
// What a learner is called in failure messages: "learner 3".
std::string learner_place(std::size_t n);

}  // namespace sf9::grade_workbook
