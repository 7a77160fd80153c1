/*
 * Reads one worksheet of an .xlsx package, opened from a file or from bytes, into a sheet name and
 * a cell grid, with both entries sharing read_package. That step loads the shared strings when the
 * package has them and picks one worksheet part. It then takes the first sheet's name from the
 * workbook part and reads the cells with the shared strings. Failures from the package, the shared
 * strings or the cells reach the caller; only those of the name lookup are dropped.
 */
#include "register_import/xlsx_read.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "register_import/register_import.h"
#include "register_import/xlsx_parts.h"
#include "register_import/zip_package.h"

namespace sf9::register_import {
namespace {

constexpr const char* kSharedStrings = "xl/sharedStrings.xml";
constexpr const char* kWorkbook = "xl/workbook.xml";
constexpr std::string_view kSheetPrefix = "xl/worksheets/sheet";
constexpr std::string_view kSheetSuffix = ".xml";

bool is_sheet_part(const std::string& name) {
  // The size check keeps both compare calls inside the name before matching the prefix and the
  // suffix.
  return name.size() >= kSheetPrefix.size() + kSheetSuffix.size() && name.compare(0, kSheetPrefix.size(), kSheetPrefix) == 0 &&
         name.compare(name.size() - kSheetSuffix.size(), kSheetSuffix.size(), kSheetSuffix) == 0;
}

SheetRead read_package(const ZipPackage& pkg, const XlsxLimits& limits) {
  std::vector<SharedString> shared;
  // Without a shared-strings part the vector stays empty.
  if (pkg.contains(kSharedStrings)) shared = _shared_strings(pkg, kSharedStrings, limits);

  std::vector<std::string> sheets;
  for (const auto& name : pkg.names()) {
    if (is_sheet_part(name)) sheets.push_back(name);
  }
  if (sheets.empty()) throw Sf1Error("That workbook has no sheets in it.");
  // Plain character order: sheet10 sorts before sheet2.
  const std::string part = *std::min_element(sheets.begin(), sheets.end());

  // The name is a courtesy: a missing or broken workbook part leaves "Sheet1".
  std::string sheet_name = "Sheet1";
  try {
    if (auto name = _first_sheet_name(pkg, kWorkbook, limits); name && !name->empty()) sheet_name = *name;
  } catch (const std::exception&) {
  }

  return {sheet_name, _sheet_cells(pkg, part, shared, limits)};
}

}  // namespace

// Uses the default XlsxLimits.
SheetRead _read_xlsx(const std::string& path) { return _read_xlsx(path, XlsxLimits{}); }

SheetRead _read_xlsx(const std::string& path, const XlsxLimits& limits) {
  // The package closes when `pkg` goes, also when a step fails.
  const ZipPackage pkg = ZipPackage::open_file(path);
  return read_package(pkg, limits);
}

SheetRead _read_xlsx_bytes(std::string_view bytes, const XlsxLimits& limits) {
  const ZipPackage pkg = ZipPackage::open_bytes(bytes);
  return read_package(pkg, limits);
}

}  // namespace sf9::register_import
