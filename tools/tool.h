#pragma once
// The registry of sf9-tool's subcommands. A cmd_<name>.cpp file registers its
// commands at start-up with a static Command.
#include <functional>
#include <string>
#include <vector>

#include "base/export.h"

namespace sf9::tool {

using Args = std::vector<std::string>;
// Answers the exit code. Args are what follows the command's name.
using Run = std::function<int(const Args&)>;

struct Command {
  Command(std::string name, std::string usage, Run run);
};

// The bridge command's usage, shared by sf9-tool and the library that runs it.
inline constexpr const char* BRIDGE_USAGE =
    "[--dialog PATH]...  (reads one JSON array per line: [\"operation\", args...])";
// The entry of that library: argv holds the command's arguments; answers the exit code.
using BridgeEntry = int (*)(int argc, const char* const* argv);

// Reads a whole file or standard input ("-"); exits with a message on failure.
std::string read_input(const std::string& path);
// Prints the usage line of `name` on standard error and answers 2.
int usage_error(const std::string& name);

}  // namespace sf9::tool
