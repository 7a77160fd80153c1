#include "card_render/card.h"

namespace sf9::card_render {
namespace {

const JsonValue& section_map(const JsonValue& section, std::string_view key) {
  return _dict(_get(section, key));
}

std::string_view read_form(const JsonValue& value) {
  if (value.is_string()) {
    for (std::string_view form : {"shs", "shs_sem", "shs_type"})
      if (value.as_string() == form) return form;
  }
  return "k10";
}

// Period labels as texts, entries never dropped; none at all means the three
// terms of a school year.
std::vector<std::string> read_periods(const JsonValue& value) {
  std::vector<std::string> labels;
  for (const JsonValue& label : _list(value)) labels.push_back(_js_str(label));
  if (labels.empty()) labels = {"T1", "T2", "T3"};
  return labels;
}

}  // namespace

Card::Card(const JsonValue& section, const JsonValue& learner)
    : s(section_map(section, "school")),
      c(section_map(section, "class")),
      months(_list(_get(section, "months"))),
      descriptors(_list(_get(section, "descriptors"))),
      part_styles(_dict(_get(section_map(section, "style"), "parts"))),
      tables(_dict(_get(section_map(section, "style"), "table"))),
      hide(_dict(_get(section_map(section, "print"), "hide"))),
      nudge(_dict(_get(section_map(section, "print"), "nudge"))),
      l(learner),
      form(read_form(_get(section, "form"))),
      periods(read_periods(_get(section, "periods"))),
      groups(_list(_get(section, "groups"))),
      units_total(_get(section, "units_total")) {}

Declarations Card::part_decls(std::string_view key) const { return part_declarations(part_styles, key); }

const JsonValue& Card::fill(std::string_view table, std::string_view row, std::int64_t col) const {
  return cell_fill(tables, table, row, col);
}

Declarations Card::row_height(std::string_view table, std::string_view row) const {
  return row_height_declarations(tables, table, row);
}

void Card::col_group(std::string& out, std::string_view table, std::int64_t count,
                     std::span<const int> fallback) const {
  append_col_group(out, tables, table, count, fallback);
}

void Card::page(std::string& out, std::string_view which) const { append_page_open(out, nudge, which); }

void Card::render(std::string& out) const {
  out += _truthy(_get(hide, "lines")) ? "<div class=\"sf9-doc no-lines\"" : "<div class=\"sf9-doc\"";
  out += " data-learner=\"";
  append_attr(out, _get(l, "id"));
  out += "\">";
  if (form == "k10")
    page_one(out);
  else
    shs_page_one(out);
  page_two(out);
  out += "</div>";
}

}  // namespace sf9::card_render
