#pragma once
// How the register import reaches the outside .xls reader.
#include <optional>
#include <string>

#include "register_import/xls/xls_reader.h"

namespace sf9::register_import {

// The reader's entries, resolved once.
struct XlsReader {
  sf9_xls_book* (*open)(const char*, char*, size_t);
  void (*close)(sf9_xls_book*);
  int (*sheet_count)(const sf9_xls_book*);
  const char* (*sheet_name)(const sf9_xls_book*, int);
  int (*date_mode)(const sf9_xls_book*);
  const sf9_xls_sheet* (*sheet_read)(sf9_xls_book*, int, char*, size_t);
  uint32_t (*sheet_rows)(const sf9_xls_sheet*);
  uint32_t (*sheet_cols)(const sf9_xls_sheet*);
  int (*cell_get)(const sf9_xls_sheet*, uint32_t, uint32_t, sf9_xls_cell*);
  int (*date)(double, int, sf9_xls_datetime*);
};

// Loads the reader beside this library on first use and keeps it until the
// process ends; nullptr when it is missing, cannot be loaded or is of another
// version. A failed load leaves nothing behind, so the next call looks again.
const XlsReader* _xls_reader();

// For tests: look for the reader in dir instead of beside this library
// (nullopt: beside it again), and forget a reader already loaded.
void _set_xls_reader_dir(std::optional<std::string> dir);

}  // namespace sf9::register_import
