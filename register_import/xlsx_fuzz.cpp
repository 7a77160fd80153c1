// libFuzzer target: any bytes as an .xlsx package, read into a grid and, when
// that works, recognised as a register. Every failure must be an exception of
// ours; crashes, leaks and runaway memory are findings.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "register_import/register_parts.h"
#include "register_import/xlsx_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sf9::register_import;
  try {
    const auto [sheet, grid] = _read_xlsx_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)_read_grid(sheet, grid);
  } catch (const std::exception&) {
  }
  return 0;
}
