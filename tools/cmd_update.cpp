// The updater from the command line: its version ordering, the checksum file
// reader, and a real check (and download) against the release service with
// every state the page would get printed as one JSON line.
#include <chrono>
#include <iostream>
#include <mutex>
#include <thread>

#include "updater/checksums.h"
#include "updater/updater.h"
#include "updater/version.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

using Json = updater::Json;

// Prints each pushed state instead of running it in a page.
class PrintingWindow : public updater::AppWindow {
 public:
  void run_script(const std::string& script) override {
    std::lock_guard hold(mutex_);
    const auto open = script.find('(');
    std::cout << script.substr(open + 1, script.size() - open - 2) << std::endl;
  }
  void allow_close_without_prompt() override {}
  void destroy() override {}

 private:
  std::mutex mutex_;
};

// Waits (at most `seconds`) while the status is one of `passing`.
Json wait_while(std::initializer_list<const char*> passing, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const Json state = updater::get_update_state();
    bool waiting = false;
    for (const char* s : passing) waiting = waiting || state["status"] == s;
    if (!waiting || std::chrono::steady_clock::now() > end) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

int update_check(const Args& args) {
  const bool download = args.size() == 1 && args[0] == "--download";
  if (!args.empty() && !download) return usage_error("update-check");
  updater::init(std::make_shared<PrintingWindow>());
  Json state = wait_while({"idle", "checking"}, 120);
  if (download && state["status"] == "available") {
    std::cout << updater::start_download().dump() << std::endl;
    state = wait_while({"available", "downloading", "verifying"}, 3600);
  }
  return state["status"] == "error" ? 1 : 0;
}

int update_state(const Args& args) {
  if (!args.empty()) return usage_error("update-state");
  std::cout << updater::get_update_state().dump(4) << "\n";
  return 0;
}

int release_version(const Args& args) {
  if (args.size() != 2) return usage_error("release-version");
  const auto a = updater::parse_release_version(args[0]);
  const auto b = updater::parse_release_version(args[1]);
  if (!a || !b) {
    std::cerr << "sf9-tool: " << (!a ? args[0] : args[1]) << " is not a release version\n";
    return 1;
  }
  const int order = updater::compare_release_versions(*a, *b);
  std::cout << (order < 0 ? "older" : order > 0 ? "newer" : "equal") << "\n";
  return 0;
}

int checksums(const Args& args) {
  if (args.size() != 1) return usage_error("checksums");
  Json table = Json::object();
  for (const auto& [name, digest] : updater::parse_checksums(read_input(args[0]), false)) table[name] = digest;
  std::cout << table.dump(4) << "\n";
  return table.empty() ? 1 : 0;
}

const Command update_check_cmd("update-check", "[--download]", update_check);
const Command update_state_cmd("update-state", "", update_state);
const Command release_version_cmd("release-version", "<a> <b>", release_version);
const Command checksums_cmd("checksums", "<SHA256SUMS.txt>", checksums);

}  // namespace
}  // namespace sf9::tool
