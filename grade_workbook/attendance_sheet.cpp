// The "Attendance" sheet: class days per month, days present per learner and
// month, and each learner's totals.
#include <array>

#include "grade_workbook/frame.h"
#include "grade_workbook/shapes.h"
#include "grade_workbook/sheets.h"

namespace sf9::grade_workbook {
namespace {

// Width of each month column; the tail columns carry their own widths in attendance_tail().
constexpr double MONTH_WIDTH = 7;
constexpr double HEADER_HEIGHT = 30;
// The row right under the headers holds the class days, so learner n sits at CLASS_DAYS_ROW + n.
constexpr int CLASS_DAYS_ROW = HEADER_ROW + 1;
// The header row and the class-days row, and columns A and B, stay in view.
constexpr std::pair<int, int> ATTENDANCE_FREEZE{6, 2};

const CellStyle& head_style() {
  static const CellStyle style{.bold = true, .b = ALL, .fill = GREY_HEAD};
  return style;
}

// The headers and widths of the three columns after the months, in the order in which the total
// days, present and absent are written at c_tot, c_tot + 1 and c_tot + 2.
const std::array<TailColumn, 3>& attendance_tail() {
  static const std::array<TailColumn, 3> tail{{
      {"Class days", {.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}, 10},
      {"Present", head_style(), 9},
      {"Absent", head_style(), 9},
  }};
  return tail;
}

}  // namespace

Sheet _attendance_sheet(const JsonValue& section, const std::vector<JsonValue>& learners, Styles& styles) {
  std::vector<std::string> months;
  for (const auto& label : entries_of(_g(section, "months", empty_list()), "the section's \"months\""))
    months.push_back(text_form(label));
  // With two months, c_tot is FIRST_DATA_COL + 2, and last, the Absent column, is c_tot + 2; the
  // heading spans up to it.
  const int m = static_cast<int>(months.size());
  const int c_tot = FIRST_DATA_COL + m;
  const int last = c_tot + 2;

  Sheet ws("Attendance", styles);
  _heading(ws, "SF9 attendance", section, last);
  _learner_head(ws, HEADER_ROW);
  for (int k = 0; k < m; ++k) ws.put(HEADER_ROW, FIRST_DATA_COL + k, CellValue::string(months[k]), head_style());
  int c = c_tot;
  for (const auto& column : attendance_tail()) ws.put(HEADER_ROW, c++, CellValue::string(column.header), column.style);
  ws.heights[HEADER_ROW] = HEADER_HEIGHT;
  ws.freeze = ATTENDANCE_FREEZE;

  // The class days come from the first learner, whether or not it has attendance.
  const JsonValue& first_attendance = learners.empty() ? empty_map() : _g(learners[0], "attendance", empty_map());
  const JsonValue& days = _g(first_attendance, "days", empty_list());
  const JsonValue& totals0 = _g(first_attendance, "totals", empty_map());
  ws.span(CLASS_DAYS_ROW, 0, CLASS_DAYS_ROW, FIRST_DATA_COL - 1, CellValue::string("No. of class days"),
          {.bold = true, .h = "right", .b = ALL, .fill = GREY_HEAD});
  for (int k = 0; k < m; ++k) {
    // Each month reads one entry of the first learner's days list, and the error names that place,
    // as in the test sentence "Learner 1's attendance "days" is a number where a list was
    // expected."
    const JsonValue day = entry_at(days, static_cast<std::size_t>(k), learner_place(1) + "'s attendance \"days\"");
    ws.put(CLASS_DAYS_ROW, FIRST_DATA_COL + k, _num(day), head_style());
  }
  ws.put(CLASS_DAYS_ROW, c_tot, _num(_g(totals0, "days", none_value())), head_style());
  // Blank bordered grey cells keep the class-days row shaded across the Present and Absent
  // columns.
  ws.put(CLASS_DAYS_ROW, c_tot + 1, CellValue::string(""), {.b = ALL, .fill = GREY_HEAD});
  ws.put(CLASS_DAYS_ROW, c_tot + 2, CellValue::string(""), {.b = ALL, .fill = GREY_HEAD});

  // Days absent appear only as the total; the per-month lists are not written.
  for (std::size_t n = 1; n <= learners.size(); ++n) {
    const JsonValue& l = learners[n - 1];
    // n counts from 1, so the first learner lands on the row after the class days and is numbered
    // 1 by _learner_cells.
    const int r = CLASS_DAYS_ROW + static_cast<int>(n);
    const JsonValue& att = _g(l, "attendance", empty_map());
    const JsonValue& present = _g(att, "present", empty_list());
    const JsonValue& totals = _g(att, "totals", empty_map());
    _learner_cells(ws, r, static_cast<int>(n), l);
    for (int k = 0; k < m; ++k) {
      // Present lists are read month by month like the days, but the error names each learner's
      // own number.
      const JsonValue value = entry_at(present, static_cast<std::size_t>(k), learner_place(n) + "'s attendance \"present\"");
      ws.put(r, FIRST_DATA_COL + k, _num(value), {.b = ALL});
    }
    ws.put(r, c_tot, _num(_g(totals, "days", none_value())), {.b = ALL, .fill = BLUE_DERIVED});
    ws.put(r, c_tot + 1, _num(_g(totals, "present", none_value())), {.bold = true, .b = ALL, .fill = BLUE_DERIVED});
    ws.put(r, c_tot + 2, _num(_g(totals, "absent", none_value())), {.bold = true, .b = ALL, .fill = BLUE_DERIVED});
  }

  // Widths follow column order: the learner columns, one per month, then the three tail columns.
  ws.widths = identity_widths();
  ws.widths.insert(ws.widths.end(), months.size(), MONTH_WIDTH);
  for (const auto& column : attendance_tail()) ws.widths.push_back(column.width);
  return ws;
}

}  // namespace sf9::grade_workbook
