#pragma once
// The .xlsx package: content types, relationships, the workbook part, the
// styles part and one part per worksheet, zipped into memory.
#include <string>
#include <utility>
#include <vector>

#include "grade_workbook/sheet.h"
#include "grade_workbook/styles.h"

namespace sf9::grade_workbook {

// (entry name, part text), in the package's order.
using Part = std::pair<std::string, std::string>;

// The parts of the workbook made of `sheets` (in workbook order) and their
// shared style table.
std::vector<Part> package_parts(const std::vector<Sheet>& sheets, const Styles& styles);

// A ZIP archive in memory with one deflated entry per part, in order, each
// dated 2026-01-01 00:00:00, so that equal parts always give equal bytes.
std::string zip_parts(const std::vector<Part>& parts);

// The whole .xlsx file.
std::string _book(const std::vector<Sheet>& sheets, const Styles& styles);

}  // namespace sf9::grade_workbook
