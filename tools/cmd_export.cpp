#include <exception>
#include <iostream>

#include "base/system/atomic_file.h"
#include "base/system/native_path.h"
#include "base/json/json_value.h"
#include "grade_workbook/grade_workbook.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

// Writes the grade workbook of a print payload and prints the file name the
// application would suggest for it.
int export_workbook(const Args& args) {
  if (args.size() != 2) return usage_error("export");
  const auto payload = base::parse_json(read_input(args[0]));
  if (!payload) {
    std::cerr << "sf9-tool: " << args[0] << ": " << payload.error() << "\n";
    return 1;
  }
  try {
    const std::string bytes = grade_workbook::build("grades", payload.value());
    const std::string name = grade_workbook::export_name("grades", payload.value());
    base::write_file_atomically(base::native_path(args[1]), bytes);
    std::cout << name << ".xlsx\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "sf9-tool: " << e.what() << "\n";
    return 1;
  }
}

const Command export_cmd("export", "<payload.json> <out.xlsx>", export_workbook);

}  // namespace
}  // namespace sf9::tool
