// sf9-tool bridge: the page's side of the bridge on standard input. Each line
// is one JSON array, the operation's name then its arguments:
//   ["set_setting", "paper", "letter"]
// and each answer is one JSON line: the operation's answer, or
// {"rejected": "<text>"} when the call fails. Dialogs are answered from the
// --dialog paths in order, then cancelled. Every lock is released before the
// tool exits, as the application does. Standard output carries the answers
// alone; what the core prints there goes to standard error.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "doc_lock/doc_lock.h"
#include "logic/api.h"
#include "logic/bridge.h"
#include "logic/fake_toolkit.h"
#include "logic/logic.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

using Json = nlohmann::ordered_json;

std::string rejected(const std::string& text) {
  Json answer = Json::object();
  answer["rejected"] = text;
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string answer(logic::ApiBridge& bridge, const std::string& line) {
  logic::BridgeLine call;
  try {
    call = logic::read_bridge_line(line);
  } catch (const std::exception& e) {
    return rejected(e.what());
  }
  const logic::BridgeReply reply = bridge.call(call.operation, call.args_json);
  return reply.ok ? reply.text : rejected(reply.text);
}

int bridge(const Args& args) {
  std::vector<std::string> dialogs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dialog" && i + 1 < args.size())
      dialogs.push_back(args[++i]);
    else {
      // The tool's registry lies outside this library: the one usage line is written here.
      std::cerr << "usage: sf9-tool bridge " << BRIDGE_USAGE << "\n";
      return 2;
    }
  }

  // From here on the core's own lines (a settings file it cannot write at
  // start, say) go to standard error.
  std::ostream answers(std::cout.rdbuf());
  std::streambuf* const out = std::cout.rdbuf(std::cerr.rdbuf());

  // The core loads as in the application (log, page); a build without its
  // page still answers every operation but load_main_html.
  logic::CoreResources resources;
  try {
    resources = logic::load();
  } catch (const std::exception& e) {
    std::cerr << "sf9-tool: the page is not loaded (" << e.what() << "); load_main_html will fail\n";
  }

  logic::FakeToolkit toolkit;
  auto window = std::static_pointer_cast<logic::FakeWindow>(toolkit.create_window({}));
  for (const auto& path : dialogs) window->push_dialog_answer({path});
  // The bridge answers every line, whatever the start left it with: a core
  // that could not start answers each call with the reason.
  std::shared_ptr<logic::Api> api;
  std::string not_started;
  try {
    api = std::make_shared<logic::Api>(toolkit, resources);
  } catch (const std::exception& e) {
    not_started = std::string("the application core could not start: ") + e.what();
  }
  std::optional<logic::ApiBridge> bridge;
  if (api) bridge.emplace(api);

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    answers << (bridge ? answer(*bridge, line) : rejected(not_started)) << std::endl;
  }
  std::cout.rdbuf(out);
  doc_lock::release_all();
  return 0;
}

}  // namespace
}  // namespace sf9::tool

// This command alone needs the application core (and with it the window
// toolkit's libraries), so it is built into a library of its own,
// libsf9_tool_bridge, that sf9-tool loads only when the command is asked for
// (cmd_bridge_loader.cpp): every other command starts without the core.
extern "C" SF9_EXPORT int sf9_tool_bridge(int argc, const char* const* argv) {
  return sf9::tool::bridge(sf9::tool::Args(argv, argv + argc));
}
