#pragma once
// A BIFF8 workbook: the global part read at open (sheet list, shared strings,
// cell formats, date mode) and the cells of one sheet read on request.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "register_import/xls/text_pool.h"

namespace sf9::xls {

// BIFF8's sheet size.
constexpr std::uint32_t kMaxRows = 65536;
constexpr std::uint32_t kMaxCols = 256;
// Cell records kept for one sheet, as the .xlsx reader keeps at most 500,000
// cells: a register has a few thousand, and a file of nothing but cell
// records could otherwise fill memory with millions of them.
constexpr std::size_t kMaxCells = 500'000;

struct SheetInfo {
  std::string name;
  std::uint32_t offset = 0;  // of the sheet's BOF record in the workbook stream
};

struct Globals {
  std::vector<std::uint8_t> stream;  // the whole workbook stream
  std::vector<SheetInfo> sheets;     // worksheets only, in the workbook's order
  TextPool shared;                   // the shared string table
  std::vector<bool> xf_is_date;      // per cell format (XF) index
  int date_mode = 0;                 // 1 when days count from 1904
};

// Reads the workbook stream out of the compound file in `file` and parses its
// global records. Fails with XlsError.
Globals read_globals(std::span<const std::uint8_t> file);

// One stored cell. kind is the C face's type; for text, `code` tells the pool
// (0 shared strings, 1 the sheet's own) and `text` the index in it; for
// booleans and errors `code` is the value.
struct Cell {
  std::uint32_t row = 0;
  std::uint16_t col = 0;
  std::uint8_t kind = 0;
  std::uint8_t code = 0;
  std::uint32_t text = 0;
  double number = 0;
};

struct Sheet {
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
  std::vector<Cell> cells;              // sorted by (row, col), one per position
  std::vector<std::uint32_t> row_start;  // rows + 1 entries into cells
  TextPool own;                          // texts of LABEL and formula STRING records
};

// Parses the cells of sheet `index` of the workbook. Fails with XlsError.
Sheet read_sheet(const Globals& globals, std::size_t index);

// Whether a number format string shows a date or a time.
bool is_date_format(std::string_view format);
// Excel's text of an error value.
const char* error_text(std::uint8_t code);

}  // namespace sf9::xls
