/*
 * Card's styling helpers forward to free functions over the card's own tables, part styles and
 * nudge. render writes the root div and picks the first page by form, then always writes page two.
 */
#include "card_render/card.h"

namespace sf9::card_render {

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
  // Any truthy hide.lines adds "no-lines": in the tests the text "0" does, while the number 0,
  // null and "" do not.
  out += _truthy(_get(hide, "lines")) ? "<div class=\"sf9-doc no-lines\"" : "<div class=\"sf9-doc\"";
  out += " data-learner=\"";
  append_attr(out, _get(learner, "id"));
  out += "\">";
  // Only a form of "k10" takes page_one; every other form takes the senior-high page one.
  if (form == "k10")
    page_one(out);
  else
    shs_page_one(out);
  page_two(out);
  out += "</div>";
}

}  // namespace sf9::card_render
