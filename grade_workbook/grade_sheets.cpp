// The period sheets and the "Final" sheet: learners down, learning areas across.
#include <array>

#include "grade_workbook/frame.h"
#include "grade_workbook/shapes.h"
#include "grade_workbook/sheets.h"

namespace sf9::grade_workbook {
namespace {

constexpr double AREA_WIDTH = 11;
constexpr double AREA_HEADER_HEIGHT = 45;
// Rows 0 to 4 and columns A and B stay in view.
constexpr std::pair<int, int> GRADE_FREEZE{5, 2};
// A final grade is also blank when the grades were exported anyway with an
// entry the page refused (it counts in no computed value).
constexpr const char* FINAL_NOTE =
    "A blank Final Grade means a term is still missing, or a grade that is not a number from 60 to 100 was left "
    "out; a blank General Average means a Final Grade is.";

const std::array<TailColumn, 2>& final_tail() {
  static const std::array<TailColumn, 2> tail{{
      {"General Average", {.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}, 12},
      {"Remarks", {.bold = true, .b = ALL, .fill = GREY_HEAD}, 11},
  }};
  return tail;
}

// Header row, height, frozen pane and widths common to both grade sheets.
void lay_out_areas(Sheet& ws, const std::vector<AreaColumn>& areas) {
  int c = FIRST_DATA_COL;
  for (const auto& area : areas) {
    // A component (an indented part of the area before it) reads italic, not bold.
    ws.put(HEADER_ROW, c++, CellValue::string(area.label),
           {.bold = !area.component, .italic = area.component, .wrap = true, .b = ALL, .fill = GREY_HEAD});
  }
  ws.heights[HEADER_ROW] = AREA_HEADER_HEIGHT;
  ws.freeze = GRADE_FREEZE;
  ws.widths = identity_widths();
  ws.widths.insert(ws.widths.end(), areas.size(), AREA_WIDTH);
}

// The first `count` rows of a learner, matched to the area columns by position.
std::vector<JsonValue> learner_rows(const JsonValue& l, std::size_t count, std::size_t n) {
  return first_entries(_g(l, "rows", empty_list()), count, learner_place(n) + "'s \"rows\"");
}

}  // namespace

Sheet _term_sheet(int t, const JsonValue& section, const std::vector<JsonValue>& learners, Styles& styles,
                  const std::string& name) {
  const std::vector<AreaColumn> areas = _areas(learners);
  const int last = static_cast<int>(areas.size()) + 3;
  Sheet ws(name, styles, t == 0);
  const int header = _heading(ws, "SF9 grades \u2014 " + name, section, last);
  _learner_head(ws, header);
  lay_out_areas(ws, areas);

  for (std::size_t n = 1; n <= learners.size(); ++n) {
    const JsonValue& l = learners[n - 1];
    const int r = HEADER_ROW + static_cast<int>(n);
    _learner_cells(ws, r, static_cast<int>(n), l);
    int c = FIRST_DATA_COL;
    for (const auto& row : learner_rows(l, areas.size(), n)) {
      const std::string place = learner_place(n) + "'s \"terms\" of area " + std::to_string(c - FIRST_DATA_COL + 1);
      const JsonValue value = entry_at(_g(row, "terms", empty_list()), static_cast<std::size_t>(t), place);
      // The learner's own row says whether the page computes it: every period
      // cell of such a row is blue, blank or not.
      if (is_set(_g(row, "derived", none_value())))
        ws.put(r, c++, _num(value), {.b = ALL, .fill = BLUE_DERIVED});
      else
        ws.put(r, c++, _num(value), {.b = ALL});
    }
  }
  return ws;
}

Sheet _final_sheet(const JsonValue& section, const std::vector<JsonValue>& learners, Styles& styles) {
  const std::vector<AreaColumn> areas = _areas(learners);
  const int c_ga = static_cast<int>(areas.size()) + FIRST_DATA_COL;
  const int last = c_ga + 1;
  Sheet ws("Final", styles);
  _heading(ws, "SF9 final grades", section, last);
  _learner_head(ws, HEADER_ROW);
  lay_out_areas(ws, areas);
  int c = c_ga;
  for (const auto& column : final_tail()) {
    ws.put(HEADER_ROW, c++, CellValue::string(column.header), column.style);
    ws.widths.push_back(column.width);
  }

  for (std::size_t n = 1; n <= learners.size(); ++n) {
    const JsonValue& l = learners[n - 1];
    const int r = HEADER_ROW + static_cast<int>(n);
    _learner_cells(ws, r, static_cast<int>(n), l);
    int k = FIRST_DATA_COL;
    // Final grades carry no fill, also on rows that the page computes.
    for (const auto& row : learner_rows(l, areas.size(), n)) ws.put(r, k++, _num(_g(row, "final", none_value())), {.b = ALL});
    ws.put(r, c_ga, _num(_g(l, "ga", none_value())), {.bold = true, .b = ALL, .fill = BLUE_DERIVED});
    ws.put(r, c_ga + 1, as_stored(_g(l, "ga_remark")), {.b = ALL});
  }

  // One empty row after the learners, then the note.
  const int note_row = HEADER_ROW + static_cast<int>(learners.size()) + 2;
  ws.span(note_row, 0, note_row, last, CellValue::string(FINAL_NOTE), {.sz = 9, .italic = true, .h = "left"});
  return ws;
}

}  // namespace sf9::grade_workbook
