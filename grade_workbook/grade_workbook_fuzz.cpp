// Any JSON payload either exports or fails with ExportError; nothing else may
// escape, and a workbook built once is built identically again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json/json_value.h"
#include "grade_workbook/grade_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto payload = sf9::base::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!payload) return 0;
  try {
    const std::string first = sf9::grade_workbook::build("grades", payload.value());
    if (first != sf9::grade_workbook::build("grades", payload.value())) std::abort();
  } catch (const sf9::grade_workbook::ExportError&) {
  }
  sf9::grade_workbook::export_name("grades", payload.value());
  return 0;
}
