#include <string>
#include <string_view>

#include "base/system/files.h"
#include "base/text/pytext.h"
#include "register_import/cell_grid.h"
#include "register_import/register_import.h"

namespace sf9::register_import {
namespace {

// The file name's extension from its last dot, lower-cased; a name whose
// characters before that dot are all dots (".xls") has none.
std::string extension_of(std::string_view path) {
  const std::string_view name = base::last_path_component(path);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  if (name.substr(0, dot).find_first_not_of('.') == std::string_view::npos) return {};
  return base::py_lower(name.substr(dot));
}

}  // namespace

// Only the name decides: a ZIP package named ".xls" goes to the BIFF reader
// and fails there.
SheetRead _load(const std::string& path) {
  // Cut short at the NUL, the path would name another file: none by this name exists.
  if (path.find('\0') != std::string::npos)
    throw Sf1Error("That file could not be opened as a spreadsheet: No such file");
  const std::string ext = extension_of(path);
  if (ext == ".xls") return _read_xls(path);
  if (ext == ".xlsx" || ext == ".xlsm") return _read_xlsx(path);
  throw Sf1Error("That is not a spreadsheet. Choose the .xls, .xlsx or .xlsm register that LIS gave you.");
}

}  // namespace sf9::register_import
