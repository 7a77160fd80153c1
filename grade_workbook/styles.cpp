/*
 * Gives each distinct cell style a cell-format index and writes the workbook's styles part. Four
 * registries (fonts, fills, borders, formats) hand out indexes in order of first use. A format's
 * key holds the font, fill and border indexes it points to, so sid registers those three before
 * the format. The constructor seeds index 0 of every registry, and xml writes each registry's keys
 * in index order, which keeps the written ids in step with the indexes.
 */
#include "grade_workbook/styles.h"

#include "grade_workbook/values.h"

namespace sf9::grade_workbook {
namespace {

constexpr const char* XML_DECL = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr const char* MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* SOLID = "solid:";

// An empty style gives "<left/>" for name "left"; "thin" gives a left element with style="thin"
// and a color child.
void border_side(std::string& out, const char* name, const std::string& style) {
  out += '<';
  out += name;
  if (style.empty()) {
    out += "/>";
    return;
  }
  out += " style=\"" + style + "\"><color rgb=\"FF000000\"/></";
  out += name;
  out += '>';
}

}  // namespace

template <typename Key>
int Styles::Registry<Key>::add(const Key& key) {
  // A new key's index is the current key count. For a key already present, try_emplace leaves the
  // map unchanged and returns the old index, so add("none"), add("gray125"), add("none") gives 0,
  // 1, 0.
  const auto [it, added] = index.try_emplace(key, static_cast<int>(keys.size()));
  if (added) keys.push_back(key);
  return it->second;
}

Styles::Styles() {
  _font(10, false, false);
  fills_.add("none");
  fills_.add("gray125");
  _border(BorderSet{});
  xfs_.add({0, 0, 0, "center", "center", false, std::nullopt});
  // Keeps formats_ aligned with format 0. The preset is the default CellStyle, so sid(CellStyle{})
  // finds format 0 already registered and appends nothing.
  formats_.emplace_back();
}

int Styles::sid(const CellStyle& style) {
  if (const auto it = known_.find(style); it != known_.end()) return it->second;
  // The order of registration decides the indexes: font, fill, border, format.
  const int font = _font(style.sz, style.bold, style.italic);
  const int fill = _fill(style.fill);
  const int border = _border(style.b);
  const int index = xfs_.add({font, fill, border, style.h, style.v, style.wrap, style.rot});
  // Only a newly registered format is appended, which keeps formats_[i] the style of format i.
  if (static_cast<std::size_t>(index) == formats_.size()) formats_.push_back(style);
  known_.emplace(style, index);
  return index;
}

std::string Styles::xml() const {
  std::string out = XML_DECL;
  out += "<styleSheet xmlns=\"";
  out += MAIN_NS;
  out += "\">";

  out += "<fonts count=\"" + std::to_string(fonts_.size()) + "\">";
  for (const auto& [sz, bold, italic] : fonts_.keys) {
    out += "<font><sz val=\"" + number_text(sz) + "\"/>";
    if (bold) out += "<b/>";
    if (italic) out += "<i/>";
    out += "<color rgb=\"FF000000\"/><name val=\"";
    out += FONT;
    out += "\"/><family val=\"2\"/></font>";
  }
  out += "</fonts>";

  out += "<fills count=\"" + std::to_string(fills_.size()) + "\">";
  for (const auto& key : fills_.keys) {
    // Keys with the prefix are solid fills whose colour follows it, so "solid:FFF2F2F2" writes
    // fgColor FFF2F2F2. The presets "none" and "gray125" become the pattern type itself.
    if (key.rfind(SOLID, 0) == 0) {
      out += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + key.substr(std::string(SOLID).size()) +
             "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    } else {
      out += "<fill><patternFill patternType=\"" + key + "\"/></fill>";
    }
  }
  out += "</fills>";

  out += "<borders count=\"" + std::to_string(borders_.size()) + "\">";
  for (const auto& b : borders_.keys) {
    out += "<border>";
    border_side(out, "left", b.left);
    border_side(out, "right", b.right);
    border_side(out, "top", b.top);
    border_side(out, "bottom", b.bottom);
    out += "<diagonal/></border>";
  }
  out += "</borders>";

  out += R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)";

  out += "<cellXfs count=\"" + std::to_string(xfs_.size()) + "\">";
  for (const auto& [font, fill, border, h, v, wrap, rot] : xfs_.keys) {
    out += "<xf numFmtId=\"0\" fontId=\"" + std::to_string(font) + "\" fillId=\"" + std::to_string(fill) +
           "\" borderId=\"" + std::to_string(border) +
           "\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"" + h +
           "\" vertical=\"" + v + "\"";
    if (wrap) out += " wrapText=\"1\"";
    // A set rotation is written even when it is 0; only an empty optional leaves the attribute
    // out.
    if (rot) out += " textRotation=\"" + std::to_string(*rot) + "\"";
    out += "/></xf>";
  }
  out += "</cellXfs>";

  out += R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";
  return out;
}

}  // namespace sf9::grade_workbook
