// Feeds arbitrary bytes through the .xls reader's C face, as the register
// import would use it: open, every sheet, every cell, dates of number cells.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "register_import/xls/xls_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char error[256];
  sf9_xls_book* book = sf9_xls_open_memory(data, size, error, sizeof error);
  if (book == nullptr) {
    // The failure text must be a terminated string.
    (void)std::strlen(error);
    return 0;
  }
  const int count = sf9_xls_sheet_count(book);
  const int mode = sf9_xls_date_mode(book);
  for (int s = 0; s < count && s < 4; ++s) {
    (void)std::strlen(sf9_xls_sheet_name(book, s));
    const sf9_xls_sheet* sheet = sf9_xls_sheet_read(book, s, error, sizeof error);
    if (sheet == nullptr) continue;
    // Rows are capped so that a sheet claiming 65536 rows stays quick to walk.
    const std::uint32_t rows = sf9_xls_sheet_rows(sheet) < 2048 ? sf9_xls_sheet_rows(sheet) : 2048;
    const std::uint32_t cols = sf9_xls_sheet_cols(sheet);
    std::size_t text_bytes = 0;
    for (std::uint32_t r = 0; r <= rows; ++r)
      for (std::uint32_t c = 0; c <= cols; ++c) {
        sf9_xls_cell cell;
        const int type = sf9_xls_cell_get(sheet, r, c, &cell);
        if (cell.text_size > 0) text_bytes += static_cast<unsigned char>(cell.text[cell.text_size - 1]);
        if (cell.text[cell.text_size] != '\0') __builtin_trap();
        if (type == SF9_XLS_DATE || type == SF9_XLS_NUMBER) {
          sf9_xls_datetime dt;
          sf9_xls_date(cell.number, mode, &dt);
        }
      }
    (void)text_bytes;
  }
  sf9_xls_close(book);
  return 0;
}
