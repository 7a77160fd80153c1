#include "card_render/styling.h"

#include <charconv>
#include <cmath>

namespace sf9::card_render {
namespace {

const JsonValue& table_style(const JsonValue& tables, std::string_view table) {
  return _dict(_get(tables, table));
}

// Number() of a nudge offset, with NaN counted as no shift: a stray text in
// the print options must not throw the card off the paper.
JsonValue nudge_offset(const JsonValue& value) {
  JsonValue n = _num(value);
  if (n.is_float() && (std::isnan(n.as_float()) || n.as_float() == 0)) return JsonValue::integer(0);
  return n;
}

bool is_zero(const JsonValue& n) { return n.kind() == JsonValue::Kind::Int && n.as_int() == 0; }

}  // namespace

void append_declarations(std::string& out, const Declarations& decls) {
  bool first = true;
  for (const auto& [property, value] : decls) {
    if (!first) out += ' ';
    first = false;
    out += property;
    out += ": ";
    out += value;
    out += ';';
  }
}

std::string write_declarations(const Declarations& decls) {
  std::string out;
  append_declarations(out, decls);
  return out;
}

Declarations part_declarations(const JsonValue& part_styles, std::string_view key) {
  Declarations decls;
  const JsonValue& style = _get(part_styles, key);
  if (!style.is_object()) return decls;
  if (const JsonValue& family = _get(style, "family"); _truthy(family)) {
    if (auto v = _css_value(family)) decls.emplace_back("font-family", std::move(*v));
  }
  if (const JsonValue& size = _get(style, "size"); _truthy(size)) {
    // Not converted to a number: the text "11px" becomes "11pxpt", which the
    // browser ignores, as the page's own preview does.
    if (auto v = _css_value(_js_str(size) + "pt")) decls.emplace_back("font-size", std::move(*v));
  }
  if (const JsonValue& color = _get(style, "color"); _truthy(color)) {
    if (auto v = _css_value(color)) decls.emplace_back("color", std::move(*v));
  }
  if (_truthy(_get(style, "bold"))) decls.emplace_back("font-weight", "700");
  if (_truthy(_get(style, "italic"))) decls.emplace_back("font-style", "italic");
  return decls;
}

const JsonValue& cell_fill(const JsonValue& tables, std::string_view table, std::string_view row,
                           std::int64_t col) {
  const JsonValue& fill = _dict(_get(table_style(tables, table), "fill"));
  if (!fill.is_object() || fill.as_object().empty()) return null_value();
  std::string c;
  append_int(c, col);
  std::string key;
  key.append(row).append(":").append(c);
  if (const JsonValue& v = _get(fill, key); _truthy(v)) return v;
  key.assign("row:").append(row);
  if (const JsonValue& v = _get(fill, key); _truthy(v)) return v;
  key.assign("col:").append(c);
  if (const JsonValue& v = _get(fill, key); _truthy(v)) return v;
  return null_value();
}

Declarations row_height_declarations(const JsonValue& tables, std::string_view table,
                                     std::string_view row) {
  Declarations decls;
  const JsonValue& height = _get(_dict(_get(table_style(tables, table), "rows")), row);
  if (!_truthy(height)) return decls;
  // No bounds and no CSS filter: the text of a number cannot break out of
  // the declaration, and "NaNmm" is simply ignored by the browser.
  decls.emplace_back("height", _js_str(_num(height)) + "mm");
  return decls;
}

void append_col_group(std::string& out, const JsonValue& tables, std::string_view table,
                      std::int64_t count, std::span<const int> fallback) {
  const JsonValue& style = _get(tables, table);
  const JsonValue& widths = style.is_object() ? _get(style, "cols") : null_value();
  out += "<colgroup>";
  if (widths.is_array()) {
    // The table's own list replaces the built-in widths entirely, an empty
    // list included: its missing entries leave the browser to size those.
    for (std::int64_t i = 0; i < count; ++i) {
      const JsonValue& w = _at(widths, i);
      if (_truthy(w)) {
        out += "<col style=\"width:";
        append_js_str(out, _num(w));
        out += "%\">";
      } else {
        out += "<col>";
      }
    }
  } else {
    for (std::int64_t i = 0; i < count; ++i) {
      if (i < static_cast<std::int64_t>(fallback.size()) && fallback[i] != 0) {
        out += "<col style=\"width:";
        append_int(out, fallback[i]);
        out += "%\">";
      } else {
        out += "<col>";
      }
    }
  }
  out += "</colgroup>";
}

void append_page_open(std::string& out, const JsonValue& nudge, std::string_view which) {
  const JsonValue x = nudge_offset(_get(nudge, "x"));
  const JsonValue y = nudge_offset(_get(nudge, "y"));
  out += "<section class=\"sf9-page sf9-page--";
  out += which;
  out += '"';
  if (!is_zero(x) || !is_zero(y)) {
    out += " style=\"transform: translate(";
    append_js_str(out, x);
    out += "mm,";
    append_js_str(out, y);
    out += "mm);\"";
  }
  out += '>';
}

}  // namespace sf9::card_render
