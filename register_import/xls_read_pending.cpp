#include "register_import/cell_grid.h"
#include "register_import/register_import.h"

namespace sf9::register_import {

// Stands in until the BIFF reader is part of the build.
SheetRead _read_xls(const std::string&) {
  throw Sf1Error("The .xls reader is missing from this build. Save the register as .xlsx in Excel and try again.");
}

}  // namespace sf9::register_import
