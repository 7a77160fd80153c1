// libFuzzer target: the XML parts of a package rather than its ZIP bytes, so
// that mutations reach the XML parser instead of the ZIP checksums. The input
// is the shared strings, the workbook and the first worksheet, separated by
// "%%%"; they are packed (stored) into a package and read as a register.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "register_import/register_parts.h"
#include "register_import/test_zip.h"
#include "register_import/xlsx_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sf9::register_import;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* names[] = {"xl/sharedStrings.xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml"};
  testing::Members members;
  std::size_t at = 0;
  for (std::size_t i = 0; i < 3 && at <= input.size(); ++i) {
    std::size_t end = i < 2 ? input.find("%%%", at) : std::string_view::npos;
    if (end == std::string_view::npos) end = input.size();
    members.emplace_back(names[i], std::string(input.substr(at, end - at)));
    at = end + 3;
  }
  try {
    const std::string package = testing::make_zip(members, testing::Method::Store);
    const auto [sheet, grid] = _read_xlsx_bytes(package);
    (void)_read_grid(sheet, grid);
  } catch (const std::exception&) {
  }
  return 0;
}
