#pragma once
// One worksheet gathered in memory: cells with their cell-format indexes,
// merged ranges, column widths, row heights and the frozen pane. Rows and
// columns count from 0; the references written are 1-based with letters.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grade_workbook/styles.h"
#include "grade_workbook/values.h"

namespace sf9::grade_workbook {

class Sheet {
 public:
  // `name` is cut to its first 31 characters, the longest sheet name
  // spreadsheet programs accept.
  Sheet(std::string_view name, Styles& styles, bool selected = false);

  // Stores a cell (a later put on the same cell replaces it). A styled cell
  // registers its style in the workbook's table now, so format indexes follow
  // first use.
  void put(int r, int c, CellValue value, const CellStyle& style);
  // A cell with cell format 0.
  void put(int r, int c, CellValue value);
  // Fills the range with `style` (the value only in its top left cell, the
  // others blank) and merges it unless it is a single cell.
  void span(int r1, int c1, int r2, int c2, CellValue value, const CellStyle& style);

  // The worksheet part.
  std::string xml() const;

  const std::string& name() const { return name_; }
  bool selected() const { return selected_; }
  int max_r() const { return max_r_; }
  int max_c() const { return max_c_; }
  const std::vector<std::string>& merges() const { return merges_; }

  struct Cell {
    CellValue value;
    int style = 0;
  };
  // The stored cell at (r, c), or nullptr.
  const Cell* find(int r, int c) const;

  // Set directly by the sheet builders.
  std::vector<double> widths;                  // columns A, B, C ... in character units
  std::map<int, double> heights;               // row -> height in points
  std::optional<std::pair<int, int>> freeze;   // (rows, columns) kept in view

 private:
  void store(int r, int c, CellValue value, int style);

  std::string name_;
  Styles* styles_;
  bool selected_;
  std::map<std::pair<int, int>, Cell> cells_;  // ordered by row, then column: the writing order
  std::vector<std::string> merges_;
  int max_r_ = 0;
  int max_c_ = 0;
};

}  // namespace sf9::grade_workbook
