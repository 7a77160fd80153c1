#pragma once
// The registry of sf9-tool's subcommands. A cmd_<name>.cpp file registers its
// commands at start-up with a static Command.
#include <functional>
#include <string>
#include <vector>

namespace sf9::tool {

using Args = std::vector<std::string>;
// Answers the exit code. Args are what follows the command's name.
using Run = std::function<int(const Args&)>;

struct Command {
  Command(std::string name, std::string usage, Run run);
};

// Reads a whole file or standard input ("-"); exits with a message on failure.
std::string read_input(const std::string& path);
// Prints the usage line of `name` on standard error and answers 2.
int usage_error(const std::string& name);

}  // namespace sf9::tool
