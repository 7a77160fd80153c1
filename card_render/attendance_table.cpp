// The attendance record on page two: one column per month label of the
// section, framed by the labels and the totals. Class days and days present
// are typed by the teacher; days absent and the totals come computed from
// the page and are marked for it to refill.
#include <charconv>

#include "card_render/card.h"

namespace sf9::card_render {
namespace {

constexpr std::string_view TABLE = "att";

std::string numbered(std::string_view prefix, std::size_t index) {
  std::string out(prefix);
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, index);
  out.append(buf, end);
  return out;
}

struct AttendanceRow {
  std::string_view key;      // row key, and the list of the attendance record
  std::string_view label;
  std::string_view derived;  // derived name of the total
  bool editable;             // months typed by the teacher, or computed
};

constexpr AttendanceRow ROWS[] = {
    {"days", "No. of Class Days", "att-days", true},
    {"present", "No. of Days Present", "att-present", true},
    {"absent", "No. of Days Absent", "att-absent", false},
};

}  // namespace

void Card::attendance_table(std::string& out) const {
  const std::int64_t n = static_cast<std::int64_t>(months.size());
  const JsonValue& attendance = _dict(_get(learner, "attendance"));
  const JsonValue& totals = _dict(_get(attendance, "totals"));

  out += "<table class=\"sf9-att\" data-table=\"att\">";
  col_group(out, TABLE, n + 2);
  out += "<thead";
  at(out, "attHead");
  out += '>';
  tr(out, TABLE, "head");
  out += "><th";
  at(out, "attLabels", Cell{TABLE, "head", 0});
  out += ">Month</th>";
  for (std::int64_t i = 0; i < n; ++i) {
    out += "<th";
    at(out, {}, Cell{TABLE, "head", i + 1});
    out += '>';
    append_esc(out, _nz(months[i]));
    out += "</th>";
  }
  out += "<th";
  at(out, "attTotal", Cell{TABLE, "head", n + 1});
  out += ">Total</th></tr></thead><tbody>";

  for (const AttendanceRow& row : ROWS) {
    // Values past the last month label have no column and are not printed.
    const JsonValue& values = _get(attendance, row.key);
    tr(out, TABLE, row.key);
    out += "><td";
    at(out, "attLabels", Cell{TABLE, row.key, 0});
    out += '>';
    out += row.label;
    out += "</td>";
    for (std::int64_t i = 0; i < n; ++i) {
      const std::string part = numbered("m", i);
      const Cell address{TABLE, row.key, i + 1};
      const JsonValue& value = _nz(_at(values, i));
      if (row.editable) {
        cell(out, numbered(std::string(row.key) + ":", i), value, part, address);
      } else {
        out += "<td";
        at(out, part, address);
        out += " data-derived=\"";
        out += numbered(row.key, i);
        out += "\">";
        append_esc(out, value);
        out += "</td>";
      }
    }
    out += "<td";
    at(out, "attTotal", Cell{TABLE, row.key, n + 1});
    out += " data-derived=\"";
    out += row.derived;
    out += "\">";
    append_esc(out, _nz(_get(totals, row.key)));
    out += "</td></tr>";
  }
  out += "</tbody></table>";
}

}  // namespace sf9::card_render
