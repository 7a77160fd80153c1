/*
 * The entry point of sf9-tool and the registry its commands join. Each command's static Command
 * object adds its name, usage and function to a map before main runs. main looks up the first
 * argument there and runs that command with the remaining arguments. read_input and usage_error
 * are the helpers the commands share.
 */
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "base/system/native_path.h"
#include "base/system/program_io.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

struct Entry {
  std::string usage;
  Run run;
};

// A function-local static is built on first use, so Command objects in any translation unit can
// register during static initialization without depending on initialization order.
std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> commands;
  return commands;
}

int print_usage() {
  std::cerr << "usage: sf9-tool <command> [arguments]\n\ncommands:\n";
  for (const auto& [name, entry] : registry()) std::cerr << "  " << name << " " << entry.usage << "\n";
  return 2;
}

}  // namespace

Command::Command(std::string name, std::string usage, Run run) {
  // A second Command with the same name replaces the first one's entry.
  registry()[std::move(name)] = Entry{std::move(usage), std::move(run)};
}

std::string read_input(const std::string& path) {
  // The path "-" reads all of standard input.
  if (path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  std::ifstream in(sf9::base::native_path(path), std::ios::binary);
  if (!in) {
    std::cerr << "sf9-tool: cannot read " << path << "\n";
    // An unreadable file ends the process here with exit code 2, so a caller never receives an
    // empty string for it.
    std::exit(2);
  }
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int usage_error(const std::string& name) {
  const auto it = registry().find(name);
  std::cerr << "usage: sf9-tool " << name << " " << (it == registry().end() ? "" : it->second.usage) << "\n";
  return 2;
}

}  // namespace sf9::tool

int main(int argc, char** argv) {
  using namespace sf9::tool;
  sf9::base::use_binary_standard_streams();
  sf9::base::ignore_file_size_signal();
  const std::vector<std::string> args = sf9::base::utf8_arguments(argc, argv);
  // With no command name, or an unknown one, every registered command's usage is printed in name
  // order, with exit 2.
  if (args.size() < 2) return print_usage();
  const auto it = registry().find(args[1]);
  if (it == registry().end()) return print_usage();
  // A failure no command answers itself (a settings folder that cannot be
  // made, say) is said on one line, never an abort.
  try {
    return it->second.run(Args(args.begin() + 2, args.end()));
  } catch (const std::exception& e) {
    std::cerr << "sf9-tool " << args[1] << ": " << e.what() << "\n";
    return 1;
  }
}
