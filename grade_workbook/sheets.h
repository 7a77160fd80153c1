#pragma once
// The sheet builders: one sheet per grading period, "Final" and "Attendance".
#include <string>
#include <vector>

#include "grade_workbook/sheet.h"
#include "grade_workbook/styles.h"
#include "grade_workbook/values.h"

namespace sf9::grade_workbook {

// A header cell after the data columns, with its column width.
struct TailColumn {
  const char* header;
  CellStyle style;
  double width;
};

// The sheet of period `t` (from 0), named `name`; only period 0's is selected.
Sheet _term_sheet(int t, const JsonValue& section, const std::vector<JsonValue>& learners, Styles& styles,
                  const std::string& name);
// Final grades per area, the general average and its remark.
Sheet _final_sheet(const JsonValue& section, const std::vector<JsonValue>& learners, Styles& styles);
// Class days per month, each learner's days present per month and totals.
Sheet _attendance_sheet(const JsonValue& section, const std::vector<JsonValue>& learners, Styles& styles);

}  // namespace sf9::grade_workbook
