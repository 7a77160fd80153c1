// The grades table of the three senior-high forms. The forms differ only in
// the columns they carry (a Type column, a Units column, semester headings),
// their built-in widths and whether subject groups get caption rows; each is
// one entry of FORMS, and the layout follows from the entry and the number
// of period labels.
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <span>

#include "card_render/blank.h"
#include "card_render/card.h"

namespace sf9::card_render {
namespace {

constexpr std::string_view TABLE = "grades";

struct ShsForm {
  std::string_view name;
  bool typed;      // a Type column before the subjects
  bool units;      // a Units column after the periods
  bool semesters;  // "First Semester" and "Second Semester" over the periods
  bool groups;     // caption rows for subject groups
  std::span<const int> widths;  // built-in widths, used when they fit the columns
};

constexpr std::array<int, 7> SHS_WIDTHS{40, 8, 8, 8, 9, 12, 15};
constexpr std::array<int, 8> SHS_SEM_WIDTHS{34, 8, 8, 8, 8, 9, 12, 13};
constexpr std::array<int, 7> SHS_TYPE_WIDTHS{16, 30, 8, 8, 8, 12, 18};

constexpr ShsForm FORMS[] = {
    {"shs", false, true, false, true, SHS_WIDTHS},
    {"shs_sem", false, true, true, true, SHS_SEM_WIDTHS},
    {"shs_type", true, false, false, false, SHS_TYPE_WIDTHS},
};

const ShsForm& find_form(std::string_view name) {
  for (const ShsForm& f : FORMS)
    if (f.name == name) return f;
  return FORMS[0];
}

// Column numbers of one table: the period columns start at `lead`, the Units
// column (when there is one) follows them, then the final grade and remarks.
struct Layout {
  std::int64_t n;
  std::int64_t lead;
  std::optional<std::int64_t> c_units;
  std::int64_t c_final;
  std::int64_t c_rem;
  std::int64_t cols;
};

Layout layout_of(const ShsForm& form, std::size_t periods) {
  Layout l{};
  l.n = static_cast<std::int64_t>(periods);
  l.lead = form.typed ? 2 : 1;
  if (form.units) l.c_units = l.lead + l.n;
  l.c_final = form.units ? l.lead + l.n + 1 : l.lead + l.n;
  l.c_rem = l.c_final + 1;
  l.cols = l.c_rem + 1;
  return l;
}

std::string numbered(std::string_view prefix, std::int64_t value) {
  std::string out(prefix);
  append_int(out, value);
  return out;
}

void header_rows(const Card& card, std::string& out, const ShsForm& form, const Layout& lay) {
  card.tr(out, TABLE, "head");
  out += '>';
  if (form.typed) {
    out += "<th class=\"col-type\" rowspan=\"2\"";
    card.at(out, {}, Cell{TABLE, "head", 0});
    out += ">Type</th>";
  }
  out += "<th class=\"col-area\" rowspan=\"2\"";
  card.at(out, {}, Cell{TABLE, "head", lay.lead - 1});
  out += ">Learning Areas</th>";
  if (form.semesters) {
    // Two period columns per semester, whatever the number of periods.
    out += "<th colspan=\"2\"";
    card.at(out, {}, Cell{TABLE, "head", lay.lead});
    out += ">First<br>Semester</th><th colspan=\"2\"";
    card.at(out, {}, Cell{TABLE, "head", lay.lead + 2});
    out += ">Second<br>Semester</th>";
  } else {
    out += "<th colspan=\"";
    append_int(out, lay.n);
    out += '"';
    card.at(out, {}, Cell{TABLE, "head", lay.lead});
    out += ">TERM</th>";
  }
  if (lay.c_units) {
    out += "<th class=\"col-units\" rowspan=\"2\"";
    card.at(out, {}, Cell{TABLE, "head", *lay.c_units});
    out += ">Units</th>";
  }
  out += "<th class=\"col-final\" rowspan=\"2\"";
  card.at(out, {}, Cell{TABLE, "head", lay.c_final});
  out += ">Final<br>Grade</th><th class=\"col-remark\" rowspan=\"2\"";
  card.at(out, {}, Cell{TABLE, "head", lay.c_rem});
  out += ">Remarks</th></tr>";

  card.tr(out, TABLE, "head2");
  out += '>';
  for (std::int64_t t = 0; t < lay.n; ++t) {
    out += "<th class=\"col-term\"";
    card.at(out, {}, Cell{TABLE, "head2", lay.lead + t});
    out += '>';
    append_esc(out, card.periods[t]);
    out += "</th>";
  }
  out += "</tr>";
}

void subject_row(const Card& card, std::string& out, const JsonValue& row, const Layout& lay) {
  const std::string key = _js_str(_get(row, "key"));
  const bool sub_row = _truthy(_get(row, "sub"));
  card.tr(out, TABLE, key, sub_row ? " class=\"is-sub\"" : "");
  out += " data-area=\"";
  append_attr(out, key);
  out += "\">";
  if (lay.lead == 2) {
    out += "<td class=\"col-type\"";
    card.at(out, "types", Cell{TABLE, key, 0});
    out += '>';
    append_unless_blank(out, _get(row, "type"));
    out += "</td>";
  }
  out += "<td";
  card.at(out, "areas", Cell{TABLE, key, lay.lead - 1});
  out += '>';
  append_esc(out, _get(row, "label"));
  out += "</td>";

  const JsonValue::Array& terms = _list(_get(row, "terms"));
  const JsonValue::Array& taken = _list(_get(row, "taken"));
  for (std::int64_t t = 0; t < lay.n; ++t) {
    const std::string part = numbered("t", t + 1);
    const Cell address{TABLE, key, lay.lead + t};
    // Only the boolean false marks a period as not taken; 0 and null do not.
    const JsonValue& flag = _at(taken, t);
    if (flag.is_bool() && !flag.as_bool()) {
      out += "<td class=\"is-off\"";
      card.at(out, part, address);
      out += "></td>";
    } else {
      card.cell(out, numbered("grade:" + key + ":", t), _nz(_at(terms, t)), part, address);
    }
  }
  if (lay.c_units) {
    out += "<td";
    card.at(out, "units", Cell{TABLE, key, *lay.c_units});
    out += '>';
    if (!sub_row) append_esc(out, _nz(_get(row, "units")));
    out += "</td>";
  }
  // A part of the subject above has no grade of its own: the page computes
  // the final grade and remark of the whole subject only.
  if (sub_row) {
    out += "<td";
    card.at(out, "final", Cell{TABLE, key, lay.c_final});
    out += "></td><td";
    card.at(out, "remarks", Cell{TABLE, key, lay.c_rem});
    out += "></td>";
  } else {
    out += "<td";
    card.at(out, "final", Cell{TABLE, key, lay.c_final});
    out += " data-derived=\"final\">";
    append_esc(out, _nz(_get(row, "final")));
    out += "</td><td";
    card.at(out, "remarks", Cell{TABLE, key, lay.c_rem});
    out += " data-derived=\"remark\">";
    append_unless_blank(out, _get(row, "remark"));
    out += "</td>";
  }
  out += "</tr>";
}

void body_rows(const Card& card, std::string& out, const ShsForm& form, const Layout& lay) {
  std::optional<GroupCaptions> own;
  const GroupCaptions& captions = card.shared_captions() ? *card.shared_captions() : own.emplace(card.groups);
  std::string current;  // no group yet: every group key differs from it
  for (const JsonValue& row : _list(_get(card.learner, "rows"))) {
    if (!row.is_object()) continue;
    const std::string gk = _js_str(_get(row, "group"));
    // Rows without a group neither caption nor end the group they stand in.
    if (form.groups && !gk.empty() && gk != current) {
      current = gk;
      const std::string row_key = "group-" + gk;
      card.tr(out, TABLE, row_key, " class=\"row-group\"");
      out += "><td colspan=\"";
      append_int(out, lay.cols);
      out += '"';
      card.at(out, "groups", Cell{TABLE, row_key, 0});
      out += '>';
      const std::string* caption = captions.find(gk);
      append_esc(out, caption ? *caption : gk);
      out += "</td></tr>";
    }
    subject_row(card, out, row, lay);
  }
}

void average_row(const Card& card, std::string& out, const Layout& lay) {
  card.tr(out, TABLE, "ga", " class=\"row-average\"");
  out += "><td colspan=\"";
  append_int(out, lay.lead + lay.n);
  out += '"';
  card.at(out, "gaLabel", Cell{TABLE, "ga", 0});
  out += ">General Average</td>";
  if (lay.c_units) {
    out += "<td";
    card.at(out, "units", Cell{TABLE, "ga", *lay.c_units});
    out += '>';
    append_esc(out, _nz(card.units_total));
    out += "</td>";
  }
  out += "<td";
  card.at(out, "ga", Cell{TABLE, "ga", lay.c_final});
  out += " data-derived=\"ga\">";
  append_esc(out, _nz(_get(card.learner, "ga")));
  out += "</td><td";
  card.at(out, "ga", Cell{TABLE, "ga", lay.c_rem});
  out += " data-derived=\"ga-remark\">";
  append_unless_blank(out, _get(card.learner, "ga_remark"));
  out += "</td></tr>";
}

}  // namespace

void Card::shs_grades_table(std::string& out) const {
  const ShsForm& f = find_form(form);
  const Layout lay = layout_of(f, periods.size());
  const bool widths_fit = static_cast<std::int64_t>(f.widths.size()) == lay.cols;
  out += "<table class=\"sf9-grades sf9-grades--";
  out += f.name;
  out += "\" data-table=\"grades\">";
  col_group(out, TABLE, lay.cols, widths_fit ? f.widths : std::span<const int>{});
  out += "<thead";
  at(out, "gradesHead");
  out += '>';
  header_rows(*this, out, f, lay);
  out += "</thead><tbody>";
  body_rows(*this, out, f, lay);
  average_row(*this, out, lay);
  out += "</tbody></table>";
}

}  // namespace sf9::card_render
