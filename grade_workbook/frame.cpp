/*
 * Writes the parts every grade sheet shares: a three-row heading merged across the sheet, the
 * identity header row, each learner's identity cells in columns A to D, and the list of area
 * columns. One static table holds the identity headers, header styles and widths, so _learner_head
 * and identity_widths walk the same order. _heading builds its class line from pieces that drop
 * out, label and separator together, when their text is empty.
 */
#include "grade_workbook/frame.h"

#include <array>

#include "base/text/pytext.h"
#include "grade_workbook/shapes.h"

namespace sf9::grade_workbook {
namespace {

// Joins the class, school year and adviser pieces of heading row 2.
constexpr const char* CLASS_LINE_SEPARATOR = "  \u00B7  ";

struct IdentityColumn {
  const char* header;
  CellStyle head_style;
  double width;
};

// Its four entries fill columns A to D, which is why FIRST_DATA_COL is 4.
const std::array<IdentityColumn, 4>& identity_columns() {
  static const std::array<IdentityColumn, 4> columns{{
      {"No.", {.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}, 5},
      {"Learner", {.bold = true, .h = "left", .b = ALL, .fill = GREY_HEAD}, 34},
      {"LRN", {.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}, 15},
      {"Sex", {.bold = true, .wrap = true, .b = ALL, .fill = GREY_HEAD}, 6},
  }};
  return columns;
}

// Keeps only non-empty parts, with the separator between them: {"Grade 7", "", "Narra"} joined by
// " " gives "Grade 7 Narra"; no parts give "".
std::string join_set(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// An empty text drops its prefix too, so no bare "Grade " is left in the heading.
std::string prefixed(std::string_view prefix, const std::string& text) {
  return text.empty() ? std::string() : std::string(prefix) + text;
}

}  // namespace

std::vector<double> identity_widths() {
  std::vector<double> widths;
  for (const auto& column : identity_columns()) widths.push_back(column.width);
  return widths;
}

std::string trimmed_text(const JsonValue& v) { return base::py_strip(text_form(v)); }

std::string learner_place(std::size_t n) { return "learner " + std::to_string(n); }

// Row 3 is left empty; the headers go in the returned row.
int _heading(Sheet& ws, std::string_view title, const JsonValue& section, int last_col) {
  const JsonValue& school = _g(section, "school", empty_map());
  const JsonValue& klass = _g(section, "class", empty_map());
  const std::string grade = trimmed_text(_g(klass, "grade"));
  const std::string class_line = join_set({prefixed("Grade ", grade), trimmed_text(_g(klass, "section"))}, " ");
  const std::string line = join_set({class_line, prefixed("School Year ", trimmed_text(_g(klass, "school_year"))),
                                     prefixed("Adviser: ", _plain(_g(school, "adviser")))},
                                    CLASS_LINE_SEPARATOR);

  ws.span(0, 0, 0, last_col, CellValue::string(std::string(title)), {.sz = 14, .bold = true, .h = "left"});
  ws.heights[0] = 22;
  ws.span(1, 0, 1, last_col, CellValue::string(_plain(_g(school, "name"))), {.sz = 11, .bold = true, .h = "left"});
  ws.span(2, 0, 2, last_col, CellValue::string(line), {.sz = 10, .h = "left"});
  return HEADER_ROW;
}

int _learner_head(Sheet& ws, int r) {
  int c = 0;
  for (const auto& column : identity_columns()) ws.put(r, c++, CellValue::string(column.header), column.head_style);
  return FIRST_DATA_COL;
}

void _learner_cells(Sheet& ws, int r, int n, const JsonValue& l) {
  const CellStyle boxed{.b = ALL};
  ws.put(r, 0, CellValue::integer(n), boxed);
  ws.put(r, 1, CellValue::string(_plain(_g(l, "name"))), {.h = "left", .b = ALL});
  // Always text, so a learner reference number keeps its leading zeros.
  ws.put(r, 2, CellValue::string(text_form(_g(l, "lrn"))), boxed);
  ws.put(r, 3, as_stored(_g(l, "sex")), boxed);
}

// n counts skipped learners too, so messages name the learner's place in the whole list.
std::vector<AreaColumn> _areas(const std::vector<JsonValue>& learners) {
  std::size_t n = 0;
  for (const auto& l : learners) {
    ++n;
    const JsonValue& rows = _g(l, "rows", empty_list());
    // The first learner with rows decides every column; later learners are matched to those
    // columns by position.
    if (!is_set(rows)) continue;
    std::vector<AreaColumn> areas;
    for (const auto& a : entries_of(rows, learner_place(n) + "'s \"rows\"")) {
      areas.push_back(AreaColumn{_g(a, "key"), _plain(_g(a, "label")), is_set(_g(a, "derived", none_value())),
                                 is_set(_g(a, "component", none_value()))});
    }
    return areas;
  }
  return {};
}

}  // namespace sf9::grade_workbook
