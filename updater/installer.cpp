#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/system/failure_trace.h"
#include "base/system/log.h"
#include "base/system/native_path.h"
#include "doc_lock/doc_lock.h"
#include "updater/opener.h"
#include "updater/service.h"
#include "updater/state.h"

namespace sf9::updater {
namespace {

constexpr auto QUIT_AFTER = std::chrono::milliseconds(1500);
constexpr auto EXIT_AFTER = std::chrono::milliseconds(2000);

void quit_app() {
  const std::shared_ptr<AppWindow> window = app_window();
  try {
    if (window) window->allow_close_without_prompt();
  } catch (...) {
  }
  try {
    doc_lock::release_all();
  } catch (...) {
  }
  if (window) {
    try {
      window->destroy();
    } catch (const std::exception& e) {
      base::log::Logger("updater").warning(std::string("window.destroy() during update: ") + e.what());
    }
  }
  // The process ends whatever happened above, with no clean-up: the
  // installer is about to replace the files this process runs from.
  std::this_thread::sleep_for(EXIT_AFTER);
  std::_Exit(0);
}

}  // namespace

Json open_installer() {
  const Json state = get_update_state();
  const Json& path = state["installer_path"];
  const Json& status = state["status"];
  std::error_code ec;
  if (status != "ready" || !path.is_string() || path.get<std::string>().empty() ||
      !std::filesystem::is_regular_file(base::native_path(path.get<std::string>()), ec))
    return Json::object({{"ok", false}, {"error", "No verified installer is ready."}});
  try {
    open_with_system(service().opener, path.get<std::string>());
  } catch (const std::exception& e) {
    base::log::Logger("updater").exception("open_installer failed", base::failure_trace(e));
    // The system's words (a missing opener, a refused start) are in the log;
    // the teacher can still start the verified installer by hand.
    return Json::object({{"ok", false},
                         {"error", "The installer could not be started. Open it yourself: it is " +
                                       path.get<std::string>() + "."}});
  }
  start_daemon("updater-quit", [] {
    std::this_thread::sleep_for(QUIT_AFTER);
    quit_app();
  });
  return Json::object({{"ok", true}});
}

}  // namespace sf9::updater
