#pragma once
// Entries of the .xlsx reader for the tests and fuzzers: bounds of their own
// choosing, and packages held in memory.
#include <string>
#include <string_view>

#include "register_import/cell_grid.h"
#include "register_import/xlsx_limits.h"

namespace sf9::register_import {

SheetRead _read_xlsx(const std::string& path, const XlsxLimits& limits);
// Opens the package from bytes (zip_source_buffer_create); the same sentences
// and failures as reading it from a file.
SheetRead _read_xlsx_bytes(std::string_view bytes, const XlsxLimits& limits = {});

}  // namespace sf9::register_import
