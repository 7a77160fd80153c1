#pragma once
// The non-empty cells of one sheet as trimmed text, keyed by (1-based row,
// 0-based column), in the order the reader added them.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text/keyed_hash.h"

namespace sf9::register_import {

// Internal to the library (its tests and fuzzers link its objects); the
// other libraries use read() alone.
class CellGrid {
 public:
  struct Entry {
    int row;
    int col;
    std::string own;
    std::shared_ptr<const std::string> shared;  // when set, the text, kept once for every cell that shows it
    const std::string& text() const { return shared ? *shared : own; }
  };

  // A second entry for the same cell replaces the text and keeps the first one's place.
  void set(int row, int col, std::string text);
  // The same for a text that many cells may show (one shared string can
  // stand in every cell of a sheet): the cells share it instead of a copy each.
  void set(int row, int col, std::shared_ptr<const std::string> text);
  // The text at (row, col), or nullptr when the cell is absent.
  const std::string* find(int row, int col) const;
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  static std::uint64_t key(int row, int col) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
  }
  std::vector<Entry> entries_;
  // std::hash of a number is the number, so a workbook could name cells
  // that all fall in one bucket; the keyed hash leaves no such cells.
  std::unordered_map<std::uint64_t, std::size_t, base::KeyedHash> index_;
};

// A reader's result: (sheet name, grid).
using SheetRead = std::pair<std::string, CellGrid>;

SheetRead _read_xls(const std::string& path);
SheetRead _read_xlsx(const std::string& path);
SheetRead _load(const std::string& path);

// The grid's text at (row, col), or "" when the cell is absent.
std::string _cell(const CellGrid& grid, int row, int col);
// The distinct columns present anywhere in the grid, ascending.
std::vector<int> _columns(const CellGrid& grid);

}  // namespace sf9::register_import
