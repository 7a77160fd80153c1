#include <exception>
#include <iostream>

#include "doc_store/doc_store.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

// doc write <text-file> <out> | doc read <file>
int doc(const Args& args) {
  if (args.size() == 3 && args[0] == "write") {
    try {
      doc_store::write_document(args[2], read_input(args[1]));
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "sf9-tool: " << e.what() << "\n";
      return 1;
    }
  }
  if (args.size() == 2 && args[0] == "read") {
    try {
      const auto [kind, text] = doc_store::read_any(args[1]);
      std::cout << kind << "\n" << text;
      return 0;
    } catch (const doc_store::DocumentError& e) {
      std::cout << e.what() << "\n";
      return 1;
    } catch (const std::exception& e) {
      std::cerr << "sf9-tool: " << e.what() << "\n";
      return 1;
    }
  }
  return usage_error("doc");
}

const Command doc_cmd("doc", "write <text-file> <out> | read <file>  (read prints the kind, a line break, the text)",
                      doc);

}  // namespace
}  // namespace sf9::tool
