#pragma once
// The three XML parts of an .xlsx package that the reader looks at.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "register_import/cell_grid.h"
#include "register_import/xlsx_limits.h"
#include "register_import/zip_package.h"

namespace sf9::register_import {

// One "si" child of the root as its cells show it: the texts of every "t"
// below it, in document order, each with Excel's escapes decoded, joined
// (phonetic runs included), then trimmed. It is made once, however many
// cells show it; `read` is the joined text's size before trimming, which
// each of those cells counts toward the bounds.
struct SharedString {
  std::shared_ptr<const std::string> text;  // shared by the grid's cells that show it
  std::size_t read = 0;
};

// The shared strings in their order.
std::vector<SharedString> _shared_strings(const ZipPackage& pkg, const std::string& part, const XlsxLimits& limits);

// The "name" attribute of the first "sheet" child of a "sheets" child of the
// root: "" when that entry has none, nothing when there is no entry. Throws
// when the part is missing or broken.
std::optional<std::string> _first_sheet_name(const ZipPackage& pkg, const std::string& part, const XlsxLimits& limits);

// The cells of a worksheet part as a grid.
CellGrid _sheet_cells(const ZipPackage& pkg, const std::string& part, const std::vector<SharedString>& shared,
                      const XlsxLimits& limits);

}  // namespace sf9::register_import
