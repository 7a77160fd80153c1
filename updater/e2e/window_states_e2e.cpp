// The update states reach the page through window.ParvelaUpdater.onState in
// the application's real window (GTK under Xvfb): the run entry starts the
// updater at the page load, and the updater, pointed at a local HTTPS release
// server, goes through every status while the page writes down what it gets.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/system/atomic_file.h"
#include "logic/closing.h"
#include "logic/run_app.h"
#include "logic/updater_window.h"
#include "updater/server_test_support.h"

namespace sf9::updater::testing {
namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WindowStates : public ServerTest {
 protected:
  // The statuses the page has written down so far, in arrival order.
  std::vector<std::string> page_statuses() {
    Json settings;
    try {
      settings = config::read_settings_file()["settings"];
    } catch (...) {
      return {};
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; settings.is_object() && settings.contains("push" + std::to_string(i)); ++i)
      out.push_back(settings["push" + std::to_string(i)]["status"]);
    return out;
  }

  // Waits until the page has written down a push of `status` after the
  // first `after` pushes; the generous bound only ends a run that never gets there.
  bool page_saw(const std::string& status, std::size_t after) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
      const auto seen = page_statuses();
      for (std::size_t k = after; k < seen.size(); ++k)
        if (seen[k] == status) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

TEST_F(WindowStates, EveryStatusReachesThePage) {
  serve_release("v1.0.7");
  std::unique_ptr<logic::Toolkit> toolkit = logic::make_native_toolkit();
  logic::CoreResources resources;
  resources.is_frozen = true;
  resources.base_dir = root.string();
  resources.skeleton_html = read_text(SF9_SOURCE_DIR "/updater/e2e/states_page.html");
  logic::ClosingFlags flags;
  std::vector<std::string> failures;

  std::thread driver([&] {
    auto fail = [&](const std::string& what) { failures.push_back(what); };
    // The run's own page load started the first check.
    if (!page_saw("available", 0)) fail("no offer reached the page");
    auto window = logic::updater_window(toolkit->windows().front(), flags);
    std::size_t mark = page_statuses().size();
    dismiss_update();
    if (!page_saw("idle", mark)) fail("idle");

    Route no_sums;
    no_sums.body = R"({"tag_name": "v1.0.8", "assets": [{"name": "setup.deb"}]})";
    server.route(latest_path(), no_sums);
    mark = page_statuses().size();
    init(window);
    if (!page_saw("error", mark)) fail("error");

    serve_release("v1.0.6");
    mark = page_statuses().size();
    init(window);
    if (!page_saw("up_to_date", mark)) fail("up_to_date");

    serve_release("v1.0.7");
    mark = page_statuses().size();
    init(window);
    if (!page_saw("available", mark)) fail("available again");
    if (start_download() != Json::object({{"ok", true}})) fail("start_download");
    if (!page_saw("ready", mark)) fail("ready");
    wait_for_workers();

    window->allow_close_without_prompt();
    window->destroy();
  });
  logic::run_app_with(logic::RunServices{*toolkit, resources, flags, logic::ProcessHooks::real(), init}, {});
  driver.join();
  for (const auto& f : failures) ADD_FAILURE() << f;

  const auto seen = page_statuses();
  // Progress repeats "downloading"; each status change arrives once, in order.
  std::vector<std::string> changes;
  for (const auto& s : seen)
    if (changes.empty() || changes.back() != s) changes.push_back(s);
  EXPECT_EQ(changes, (std::vector<std::string>{"checking", "available", "idle", "checking", "error", "checking",
                                               "up_to_date", "checking", "available", "downloading", "verifying",
                                               "ready"}));
  // The last push the page got is the record as the updater holds it.
  const Json settings = config::read_settings_file()["settings"];
  EXPECT_EQ(settings["push" + std::to_string(seen.size() - 1)], get_update_state());
}

}  // namespace
}  // namespace sf9::updater::testing
