// sf9-tool bridge: loads libsf9_tool_bridge (cmd_bridge.cpp) from beside the
// tool and runs the command there, so that the application core is loaded
// for this command only.
#include <iostream>
#include <optional>
#include <vector>

#include "base/system/library.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

int bridge(const Args& args) {
  const auto file = base::library_dir_of(reinterpret_cast<const void*>(&bridge)) /
                    base::library_file_name("tool_bridge");
  std::string error;
  std::optional<base::Library> library = base::Library::open(file, error);
  const auto entry = library ? reinterpret_cast<BridgeEntry>(library->symbol("sf9_tool_bridge")) : nullptr;
  if (entry == nullptr) {
    std::cerr << "sf9-tool: cannot load the application core for bridge from " << file.string() << ": "
              << (library ? "it has no bridge entry" : error) << "\n";
    return 2;
  }
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  const int code = entry(static_cast<int>(argv.size()), argv.data());
  // The core's static objects and threads stay until the process ends.
  library->keep();
  return code;
}

const Command bridge_cmd("bridge", BRIDGE_USAGE, bridge);

}  // namespace
}  // namespace sf9::tool
