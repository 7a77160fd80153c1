#include <exception>
#include <functional>
#include <iostream>

#include "register_import/register_import.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

// Prints what `read` makes of the register as JSON, or the sentence the
// teacher would see (exit code 1).
int print_reading(const std::string& name, const Args& args,
                  const std::function<nlohmann::ordered_json(const std::string&)>& read) {
  if (args.size() != 1) return usage_error(name);
  try {
    std::cout << read(args[0]).dump(4) << "\n";
    return 0;
  } catch (const register_import::Sf1Error& e) {
    std::cerr << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "That register could not be read: " << e.what() << "\n";
  }
  return 1;
}

// The register's RegisterReadResult.
int register_read(const Args& args) {
  return print_reading("register", args, [](const std::string& path) { return register_import::read(path); });
}

// The notes of the same reading: the learners whose LRN cell did not hold 12
// digits, whose sex was taken from their block, or whose sex cell went
// against it (quoting the cell).
int register_notes(const Args& args) {
  return print_reading("register-notes", args,
                       [](const std::string& path) { return register_import::read_noted(path).notes; });
}

const Command register_cmd("register", "<file.xls|file.xlsx|file.xlsm>", register_read);
const Command register_notes_cmd("register-notes", "<file.xls|file.xlsx|file.xlsm>", register_notes);

}  // namespace
}  // namespace sf9::tool
