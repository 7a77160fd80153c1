// The performance descriptors closing page one of every form: the section's
// grading scale, description and remark per row, printed as stored. Neither
// editable nor computed; only the table itself carries a part.
#include <charconv>

#include "card_render/card.h"

namespace sf9::card_render {
namespace {

constexpr std::string_view TABLE = "desc";

std::string row_key(std::size_t index) {
  char buf[24] = {'r'};
  const auto [end, ec] = std::to_chars(buf + 1, buf + sizeof buf, index);
  return std::string(buf, end);
}

}  // namespace

void Card::descriptor_table(std::string& out) const {
  out += "<table class=\"sf9-desc\" data-table=\"desc\"";
  at(out, "desc");
  out += '>';
  col_group(out, TABLE, 3);
  out += "<thead>";
  tr(out, TABLE, "head");
  out += "><th";
  at(out, {}, Cell{TABLE, "head", 0});
  out += ">Grading Scale</th><th";
  at(out, {}, Cell{TABLE, "head", 1});
  out += ">Description</th><th";
  at(out, {}, Cell{TABLE, "head", 2});
  out += ">Remarks</th></tr></thead><tbody>";
  std::size_t index = 0;
  for (const JsonValue& entry : descriptors) {
    // Not skipped when not a map: the section's row still prints, empty.
    const JsonValue& d = _dict(entry);
    const std::string key = row_key(index++);
    tr(out, TABLE, key);
    out += '>';
    std::int64_t col = 0;
    for (std::string_view field : {"scale", "desc", "remark"}) {
      out += "<td";
      at(out, {}, Cell{TABLE, key, col++});
      out += '>';
      append_esc(out, _get(d, field));
      out += "</td>";
    }
    out += "</tr>";
  }
  out += "</tbody></table>";
}

}  // namespace sf9::card_render
