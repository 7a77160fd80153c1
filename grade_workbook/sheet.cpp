/*
 * Gathers one worksheet's cells in a map keyed by (row, column) and turns them into worksheet XML
 * on demand. Both put overloads and span go through store, which also tracks the largest row and
 * column seen. A styled put registers its style in the shared Styles at once, so format indexes
 * follow call order. xml then writes, in order: the dimension, the view and frozen pane, column
 * widths, rows in key order, merges and page setup.
 */
#include "grade_workbook/sheet.h"

#include <algorithm>

#include "base/text/column_letters.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"

namespace sf9::grade_workbook {
namespace {

constexpr std::size_t MAX_SHEET_NAME = 31;

std::string cut_name(std::string_view name) {
  const std::u32string cps = base::decode_utf8(name);
  // Counts code points, so a name of 31 characters or fewer is returned byte for byte, whatever
  // its byte length.
  if (cps.size() <= MAX_SHEET_NAME) return std::string(name);
  return base::encode_utf8(std::u32string_view(cps).substr(0, MAX_SHEET_NAME));
}

// Only the row is shifted to 1-based here; the tests show column 0 giving "A", so ref(2, 1) is
// "B3".
std::string ref(int r, int c) { return base::column_letters(c) + std::to_string(r + 1); }

void write_cell(std::string& out, int r, int c, const CellValue& value, int style) {
  out += "<c r=\"" + ref(r, c) + "\" s=\"" + std::to_string(style) + "\"";
  // A None cell is self-closed with no value but keeps its style, so a blank cell can still carry
  // borders. Int writes the stored text as is. Float goes through py_float_str, so 90.0 stays
  // "90.0" and 0.00001 becomes "1e-05".
  switch (value.kind) {
    case CellValue::Kind::None:
      out += "/>";
      return;
    case CellValue::Kind::Int:
      out += "><v>" + value.text + "</v></c>";
      return;
    case CellValue::Kind::Float:
      out += "><v>" + base::py_float_str(value.number) + "</v></c>";
      return;
    case CellValue::Kind::Bool:
    case CellValue::Kind::Text:
      break;
  }
  // An empty text is written just like None, instead of as an empty inline string.
  if (value.kind == CellValue::Kind::Text && value.text.empty()) {
    out += "/>";
    return;
  }
  // Booleans are written as the inline texts True or False, not as a boolean cell type.
  const std::string text = value.kind == CellValue::Kind::Bool ? (value.flag ? "True" : "False") : value.text;
  out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + cell_text(text) + "</t></is></c>";
}

}  // namespace

Sheet::Sheet(std::string_view name, Styles& styles, bool selected)
    : name_(cut_name(name)), styles_(&styles), selected_(selected) {}

// The maxima only grow: replacing a far cell, even with None, still leaves it counted in the
// dimension. Both start at 0, so an empty sheet reports A1:A1.
void Sheet::store(int r, int c, CellValue value, int style) {
  cells_[{r, c}] = Cell{std::move(value), style};
  max_r_ = std::max(max_r_, r);
  max_c_ = std::max(max_c_, c);
}

const Sheet::Cell* Sheet::find(int r, int c) const {
  const auto it = cells_.find({r, c});
  return it == cells_.end() ? nullptr : &it->second;
}

void Sheet::put(int r, int c, CellValue value, const CellStyle& style) {
  store(r, c, std::move(value), styles_->sid(style));
}

void Sheet::put(int r, int c, CellValue value) { store(r, c, std::move(value), 0); }

// Every covered cell gets the style, so borders run across the whole range. Only the top left cell
// gets the value, and the others get empty texts. Ranges are merged in call order.
void Sheet::span(int r1, int c1, int r2, int c2, CellValue value, const CellStyle& style) {
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c)
      put(r, c, r == r1 && c == c1 ? value : CellValue::string(""), style);
  if (r1 != r2 || c1 != c2) merges_.push_back(ref(r1, c1) + ":" + ref(r2, c2));
}

std::string Sheet::xml() const {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:)";
  out += ref(max_r_, max_c_) + "\"/>";

  out += "<sheetViews><sheetView ";
  if (selected_) out += "tabSelected=\"1\" ";
  out += "workbookViewId=\"0\">";
  // topLeftCell is the first cell outside the frozen part, so a freeze of (5, 2) gives xSplit 2,
  // ySplit 5 and C6.
  if (freeze) {
    const auto [rows, cols] = *freeze;
    out += "<pane xSplit=\"" + std::to_string(cols) + "\" ySplit=\"" + std::to_string(rows) + "\" topLeftCell=\"" +
           ref(rows, cols) + "\" activePane=\"bottomRight\" state=\"frozen\"/>";
  }
  out += "</sheetView></sheetViews>";
  out += R"(<sheetFormatPr defaultRowHeight="15"/>)";

  if (!widths.empty()) {
    out += "<cols>";
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      // Entry i describes the single column i + 1, so widths {5, 8.5} set columns 1 and 2.
      out += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + number_text(widths[i]) + "\" customWidth=\"1\"/>";
    }
    out += "</cols>";
  }

  out += "<sheetData>";
  // The value -1 means no row is open yet. Because cells_ is ordered by row and then column, each
  // row is opened once. Heights are written only for rows that hold cells.
  int open_row = -1;
  for (const auto& [at, cell] : cells_) {
    const int r = at.first;
    if (r != open_row) {
      if (open_row >= 0) out += "</row>";
      open_row = r;
      out += "<row r=\"" + std::to_string(r + 1) + "\"";
      if (const auto h = heights.find(r); h != heights.end())
        out += " ht=\"" + number_text(h->second) + "\" customHeight=\"1\"";
      out += ">";
    }
    write_cell(out, r, at.second, cell.value, cell.style);
  }
  // Closes the last row only when some cell opened a row; an empty sheet writes an empty
  // sheetData.
  if (open_row >= 0) out += "</row>";
  out += "</sheetData>";

  if (!merges_.empty()) {
    out += "<mergeCells count=\"" + std::to_string(merges_.size()) + "\">";
    for (const auto& m : merges_) out += "<mergeCell ref=\"" + m + "\"/>";
    out += "</mergeCells>";
  }
  out += R"(<pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/></worksheet>)";
  return out;
}

}  // namespace sf9::grade_workbook
