#include <exception>
#include <iostream>

#include "register_import/register_import.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

// Prints the register's RegisterReadResult as JSON, or the sentence the
// teacher would see (exit code 1).
int register_read(const Args& args) {
  if (args.size() != 1) return usage_error("register");
  try {
    std::cout << register_import::read(args[0]).dump(4) << "\n";
    return 0;
  } catch (const register_import::Sf1Error& e) {
    std::cerr << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "That register could not be read: " << e.what() << "\n";
  }
  return 1;
}

const Command register_cmd("register", "<file.xls|file.xlsx|file.xlsm>", register_read);

}  // namespace
}  // namespace sf9::tool
