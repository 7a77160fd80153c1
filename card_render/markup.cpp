/*
 * Writes the attributes and small elements that page builders share. Card::at appends a part name,
 * its print-hide flag, a cell address and one style attribute gathered from the caller's
 * declarations, the part's styles and the cell's fill, in that order. Card::tr opens a row without
 * closing its tag, so callers can add attributes and the ">", and Card::cell writes an editable
 * table cell through at. The free functions write editable masthead lines, fill-ins, organisation
 * lines and seal images, which do not depend on the card's styles.
 */
#include "card_render/markup.h"

#include <charconv>

#include "base/text/pytext.h"
#include "card_render/art.h"
#include "card_render/card.h"
#include "card_render/records.h"
#include "card_render/rich_value.h"

namespace sf9::card_render {
// decls is taken by value, so the part's declarations and the fill are added to a copy and the
// caller's vector is left as it was.
void Card::at(std::string& out, std::string_view part, std::optional<Cell> cell,
              Declarations decls) const {
  if (!part.empty()) {
    out += " data-part=\"";
    out += part;  // fixed names of the builders
    out += '"';
    // The hide flag is tested for truth, so the text "0" hides the part while the number 0 does
    // not.
    if (_truthy(_get(hide, part))) out += " data-hidden=\"1\"";
    Declarations own = part_decls(part);
    decls.insert(decls.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  if (cell) {
    out += " data-cell=\"";
    append_attr(out, cell->table);
    out += ':';
    append_attr(out, cell->row);
    out += ':';
    append_int(out, cell->col);
    out += '"';
    const JsonValue& background = fill(cell->table, cell->row, cell->col);
    // A cell with no fill adds nothing; a fill that _css_value refuses adds nothing either, and
    // the address is still written.
    if (!background.is_null()) {
      if (auto v = _css_value(background)) decls.emplace_back("background-color", std::move(*v));
    }
  }
  // With no declarations from any source the element gets no style attribute at all.
  if (decls.empty()) return;
  out += " style=\"";
  append_declarations(out, decls);
  out += '"';
}

// The row tag is left open: callers append data-area or ">" themselves, and cls is pasted as it
// is, so it must start with a space.
void Card::tr(std::string& out, std::string_view table, std::string_view row,
              std::string_view cls) const {
  out += "<tr";
  out += cls;
  const Declarations decls = row_height(table, row);
  // Only a row with a height adds a style attribute; otherwise the output is just "<tr" plus the
  // class.
  if (decls.empty()) return;
  out += " style=\"";
  append_declarations(out, decls);
  out += '"';
}

// Both the bind and the value are escaped here, so row keys from the payload can stand inside the
// bind.
void Card::cell(std::string& out, std::string_view bind, const JsonValue& value, std::string_view part,
                Cell address) const {
  out += "<td class=\"sf9-edit\"";
  at(out, part, address);
  out += " contenteditable=\"true\" data-bind=\"";
  append_attr(out, bind);
  out += "\">";
  append_esc(out, value);
  out += "</td>";
}

void rich_line(std::string& out, std::string_view bind, const JsonValue& value,
               std::string_view fallback) {
  out += "<span class=\"sf9-edit sf9-line\" contenteditable=\"true\" data-rich=\"1\" data-bind=\"";
  out += bind;
  out += "\">";
  // The fallback replaces only null or the exactly empty text; " ", 0 and false reach append_rich
  // and are printed.
  if (value.is_null() || (value.is_string() && value.as_string().empty()))
    append_rich(out, fallback);
  else
    append_rich(out, value);
  out += "</span>";
}

void field(std::string& out, std::string_view bind, const JsonValue& value, std::string_view cls) {
  out += "<span class=\"sf9-fill sf9-edit ";
  out += cls;
  out += "\" contenteditable=\"true\" spellcheck=\"false\" data-rich=\"1\" data-bind=\"";
  out += bind;
  out += "\">";
  append_rich(out, value);
  out += "</span>";
}

void org_line(std::string& out, const JsonValue& value, std::string_view prefix, std::string_view extra,
              std::string_view bind) {
  // A falsy value (null, false, 0, "") gives no line, and neither does a text that trims to
  // nothing; "  X  " prints as "X".
  const std::string text = _truthy(value) ? base::py_strip(_js_str(value)) : std::string();
  if (text.empty()) return;
  out += "<div class=\"sf9-org";
  if (!extra.empty()) {
    out += ' ';
    out += extra;
  }
  out += "\">";
  append_esc(out, prefix);
  // Without a bind the whole line is plain text; with one, only the value sits in the editable
  // span and the prefix stays outside it.
  if (bind.empty()) {
    append_esc(out, text);
  } else {
    out += "<span class=\"sf9-edit\" contenteditable=\"true\" spellcheck=\"false\" data-bind=\"";
    append_attr(out, bind);
    out += "\">";
    append_esc(out, text);
    out += "</span>";
  }
  out += "</div>";
}

void seal(std::string& out, const JsonValue& src, std::string_view side, const JsonValue& pos) {
  const std::string text = _js_str(src);
  std::string_view s = text;
  // The built-in seal is served from the process-wide cache, not copied.
  if (s.starts_with(BUILTIN)) s = art_view(s.substr(BUILTIN.size()));
  // Only an inline image: a path or an address would make the printout
  // fetch something from outside the card.
  if (!s.starts_with("data:image/")) return;
  const SealPosition place = seal_position(pos);
  // Any side other than "l" is placed from the right edge and tagged as the school's seal.
  const bool left = side == "l";
  out += "<img class=\"sf9-seal sf9-seal-";
  out += side;
  out += "\" data-seal=\"";
  out += left ? "deped" : "school";
  out += "\" src=\"";
  append_attr(out, s);
  out += "\" alt=\"\" style=\"";
  out += left ? "left" : "right";
  out += ':';
  append_js_str(out, place.x);
  out += "mm; top:";
  append_js_str(out, place.y);
  out += "mm; width:";
  append_js_str(out, place.w);
  out += "mm; height:";
  append_js_str(out, place.w);  // square: as high as it is wide
  out += "mm\">";
}

}  // namespace sf9::card_render
