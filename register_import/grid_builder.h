/*
 * Builds CellGrid values for tests from references such as "C5", each split into a row and column
 * and stored with its text.
 */
#pragma once
// Grids for the tests, written cell by cell as "C5" = "text".
#include <initializer_list>
#include <string>
#include <utility>

#include "base/text/column_letters.h"
#include "register_import/cell_grid.h"

namespace sf9::register_import::testing {

// Leading capitals are the column letters and the rest is the row. A reference with no digits
// makes std::stoi throw.
inline std::pair<int, int> at(const std::string& ref) {
  std::size_t n = 0;
  while (n < ref.size() && ref[n] >= 'A' && ref[n] <= 'Z') ++n;
  return {std::stoi(ref.substr(n)), base::column_index(ref.substr(0, n))};
}

inline CellGrid grid(std::initializer_list<std::pair<std::string, std::string>> cells) {
  CellGrid g;
  for (const auto& [ref, text] : cells) {
    const auto [row, col] = at(ref);
    g.set(row, col, text);
  }
  return g;
}

}  // namespace sf9::register_import::testing
