// What libsf9_tool_bridge needs of sf9-tool besides cmd_bridge.cpp: the
// library cannot reach the tool's command registry, and the bridge command is
// the only one it holds.
#include <iostream>

#include "tools/tool.h"

namespace sf9::tool {

int usage_error(const std::string& name) {
  std::cerr << "usage: sf9-tool " << name << " " << BRIDGE_USAGE << "\n";
  return 2;
}

}  // namespace sf9::tool
