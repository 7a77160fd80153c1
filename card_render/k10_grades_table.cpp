// The grades table of the K-10 card: one row per learning area with three
// term grades, the final grade and the remarks, then the General Average.
// Term grades of rows the teacher types are editable; everything the page
// computes is marked with data-derived so the page can refill it.
#include <array>

#include "card_render/blank.h"
#include "card_render/card.h"

namespace sf9::card_render {
namespace {

constexpr std::string_view TABLE = "grades";
constexpr std::array<int, 6> WIDTHS{44, 8, 8, 8, 12, 20};
constexpr std::array<std::string_view, 3> TERM_PARTS{"t1", "t2", "t3"};
constexpr std::array<std::string_view, 3> TERM_DERIVED{"term0", "term1", "term2"};

}  // namespace

void Card::grade_rows(std::string& out) const {
  for (const JsonValue& row : _list(_get(learner, "rows"))) {
    if (!row.is_object()) continue;
    const std::string key = _js_str(_get(row, "key"));
    tr(out, TABLE, key, _truthy(_get(row, "component")) ? " class=\"is-component\"" : "");
    out += " data-area=\"";
    append_attr(out, key);
    out += "\">";

    out += "<td";
    at(out, "areas", Cell{TABLE, key, 0});
    out += '>';
    append_esc(out, _get(row, "label"));
    out += "</td>";

    const JsonValue& terms = _get(row, "terms");
    const bool derived = _truthy(_get(row, "derived"));
    for (std::int64_t i = 0; i < 3; ++i) {
      const JsonValue& value = _nz(_at(terms, i));
      const Cell address{TABLE, key, i + 1};
      if (derived) {
        out += "<td";
        at(out, TERM_PARTS[i], address);
        out += " data-derived=\"";
        out += TERM_DERIVED[i];
        out += "\">";
        append_esc(out, value);
        out += "</td>";
      } else {
        std::string bind = "grade:" + key + ":";
        bind += static_cast<char>('0' + i);
        cell(out, bind, value, TERM_PARTS[i], address);
      }
    }

    out += "<td";
    at(out, "final", Cell{TABLE, key, 4});
    out += " data-derived=\"final\">";
    append_esc(out, _nz(_get(row, "final")));
    out += "</td><td";
    at(out, "remarks", Cell{TABLE, key, 5});
    out += " data-derived=\"remark\">";
    append_unless_blank(out, _get(row, "remark"));
    out += "</td></tr>";
  }

  tr(out, TABLE, "ga", " class=\"row-average\"");
  out += "><td colspan=\"4\"";
  at(out, "gaLabel", Cell{TABLE, "ga", 0});
  out += ">General Average</td><td";
  at(out, "ga", Cell{TABLE, "ga", 4});
  out += " data-derived=\"ga\">";
  append_esc(out, _nz(_get(learner, "ga")));
  out += "</td><td";
  at(out, "ga", Cell{TABLE, "ga", 5});
  out += " data-derived=\"ga-remark\">";
  append_unless_blank(out, _get(learner, "ga_remark"));
  out += "</td></tr>";
}

void Card::k10_grades_table(std::string& out) const {
  out += "<table class=\"sf9-grades\" data-table=\"grades\">";
  col_group(out, TABLE, 6, WIDTHS);
  out += "<thead";
  at(out, "gradesHead");
  out += '>';
  tr(out, TABLE, "head");
  out += "><th class=\"col-area\" rowspan=\"2\"";
  at(out, {}, Cell{TABLE, "head", 0});
  out += ">Learning Areas</th><th colspan=\"3\"";
  at(out, {}, Cell{TABLE, "head", 1});
  out += ">TERM</th><th class=\"col-final\" rowspan=\"2\"";
  at(out, {}, Cell{TABLE, "head", 4});
  out += ">Final<br>Grade</th><th class=\"col-remark\" rowspan=\"2\"";
  at(out, {}, Cell{TABLE, "head", 5});
  out += ">Remarks</th></tr>";
  tr(out, TABLE, "head2");
  out += '>';
  for (std::int64_t i = 1; i <= 3; ++i) {
    out += "<th class=\"col-term\"";
    at(out, {}, Cell{TABLE, "head2", i});
    out += '>';
    out += static_cast<char>('0' + i);
    out += "</th>";
  }
  out += "</tr></thead><tbody>";
  grade_rows(out);
  out += "</tbody></table>";
}

}  // namespace sf9::card_render
