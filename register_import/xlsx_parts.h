#pragma once
// The three XML parts of an .xlsx package that the reader looks at.
#include <optional>
#include <string>
#include <vector>

#include "register_import/cell_grid.h"
#include "register_import/xlsx_limits.h"
#include "register_import/zip_package.h"

namespace sf9::register_import {

// One string per "si" child of the root: the texts of every "t" below it, in
// document order, joined (phonetic runs included).
std::vector<std::string> _shared_strings(const ZipPackage& pkg, const std::string& part, const XlsxLimits& limits);

// The "name" attribute of the first "sheet" child of a "sheets" child of the
// root: "" when that entry has none, nothing when there is no entry. Throws
// when the part is missing or broken.
std::optional<std::string> _first_sheet_name(const ZipPackage& pkg, const std::string& part, const XlsxLimits& limits);

// The cells of a worksheet part as a grid.
CellGrid _sheet_cells(const ZipPackage& pkg, const std::string& part, const std::vector<std::string>& shared,
                      const XlsxLimits& limits);

}  // namespace sf9::register_import
