#include "register_import/cell_grid.h"

namespace sf9::register_import {

void CellGrid::set(int row, int col, std::string text) {
  const auto [it, inserted] = index_.try_emplace(key(row, col), entries_.size());
  if (!inserted) {
    entries_[it->second].text = std::move(text);
    return;
  }
  entries_.push_back(Entry{row, col, std::move(text)});
}

const std::string* CellGrid::find(int row, int col) const {
  const auto it = index_.find(key(row, col));
  return it == index_.end() ? nullptr : &entries_[it->second].text;
}

}  // namespace sf9::register_import
