/*
 * Stores one sheet's cells in a vector kept in the order they were first set, with a hash index
 * from a packed (row, column) key to each cell's position, so a lookup goes straight to the entry
 * and a walk over entries follows the reader's order. A cell holds either its own text or a
 * pointer to text shared with other cells. The free helpers _cell and _columns read only through
 * find and entries.
 */
#include "register_import/cell_grid.h"

#include <algorithm>

namespace sf9::register_import {

void CellGrid::set(int row, int col, std::string text) {
  // try_emplace offers the next vector position; when the key is already there it keeps the old
  // position, so only the text changes and the cell keeps its first place.
  const auto [it, inserted] = index_.try_emplace(key(row, col), entries_.size());
  if (!inserted) {
    entries_[it->second].own = std::move(text);
    entries_[it->second].shared.reset();
    return;
  }
  entries_.push_back(Entry{row, col, std::move(text), nullptr});
}

void CellGrid::set(int row, int col, std::shared_ptr<const std::string> text) {
  const auto [it, inserted] = index_.try_emplace(key(row, col), entries_.size());
  if (!inserted) {
    // The own text is cleared so that text() shows only the shared text.
    entries_[it->second].own = std::string();
    entries_[it->second].shared = std::move(text);
    return;
  }
  entries_.push_back(Entry{row, col, std::string(), std::move(text)});
}

const std::string* CellGrid::find(int row, int col) const {
  const auto it = index_.find(key(row, col));
  // The pointer refers into entries_ and can be invalidated when a later set grows the vector.
  return it == index_.end() ? nullptr : &entries_[it->second].text();
}

}  // namespace sf9::register_import

namespace sf9::register_import {

std::string _cell(const CellGrid& grid, int row, int col) {
  const std::string* text = grid.find(row, col);
  return text ? *text : std::string();
}

std::vector<int> _columns(const CellGrid& grid) {
  std::vector<int> cols;
  cols.reserve(grid.size());
  for (const auto& e : grid.entries()) cols.push_back(e.col);
  std::sort(cols.begin(), cols.end());
  // Sorting before unique leaves each column once, ascending; an empty grid gives an empty vector.
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  return cols;
}

}  // namespace sf9::register_import
