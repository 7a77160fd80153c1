/*
 * Keeps one process-wide update record, made of the state fields and the pending installer asset,
 * together with the application window, and pushes the record to the page after each change.
 * set_state merges fields under `lock`, then logs and calls notify_js with the lock released.
 * notify_js copies the window under `window_lock` and runs push_script on a fresh copy of the
 * record. start_daemon counts its threads so that running_workers can report those still running.
 */
#include "updater/state.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "base/system/log.h"
#include "config/config.h"
#include "updater/thread_name.h"

namespace sf9::updater {

const char* const STATUS_IDLE = "idle";

namespace {

const base::log::Logger& log() {
  // Allocated once and never freed, so it stays usable by detached threads that log while static
  // objects are being destroyed.
  static const base::log::Logger* logger = new base::log::Logger("updater");
  return *logger;
}

struct Record {
  std::mutex lock;  // guards state and pending only
  Json state;
  // Starts as {"asset": null}, so pending_asset_when yields null until store_pending runs.
  Json pending = Json::object({{"asset", nullptr}});
  std::mutex window_lock;  // guards window alone, never held with `lock`
  std::shared_ptr<AppWindow> window;
  std::atomic<int> workers{0};

  // These eight keys are the whole schema: set_state drops any key that is not already present.
  Record() {
    state["status"] = STATUS_IDLE;
    state["current_version"] = config::APP_VERSION;
    state["latest_version"] = nullptr;
    state["asset_name"] = nullptr;
    state["installer_path"] = nullptr;
    state["bytes_received"] = 0;
    state["bytes_total"] = 0;
    state["error"] = nullptr;
  }
};

// Never destroyed: daemon threads may still push while the process exits.
Record& record() {
  static Record* r = new Record;
  return *r;
}

void notify_js() {
  // Holding a copy of the shared_ptr keeps the window alive through run_script, even if
  // set_app_window replaces it meanwhile, and no lock is held during the call.
  const std::shared_ptr<AppWindow> window = app_window();
  if (!window) return;
  try {
    // get_update_state takes `lock`, which is a non-recursive std::mutex, so notify_js must never
    // be reached while that lock is held.
    window->run_script(push_script(get_update_state()));
  } catch (const std::exception& e) {
    log().debug(std::string("could not push updater state to the page: ") + e.what());
  }
}

}  // namespace

std::string push_script(const Json& state) {
  return "window.ParvelaUpdater && window.ParvelaUpdater.onState(" +
         state.dump(-1, ' ', true, Json::error_handler_t::replace) + ")";
}

void set_state(const Json& fields) {
  Record& r = record();
  {
    std::lock_guard hold(r.lock);
    // Unknown keys are skipped silently; set_state({{"foo", 1}}) changes nothing but still logs
    // and pushes.
    for (const auto& [key, value] : fields.items())
      if (r.state.contains(key)) r.state[key] = value;
  }
  log().debug("updater state: " + fields.dump(-1, ' ', false, Json::error_handler_t::replace));
  notify_js();
}

Json state_field(const char* key) {
  Record& r = record();
  std::lock_guard hold(r.lock);
  return r.state[key];
}

Json pending_asset_when(const char* status) {
  Record& r = record();
  std::lock_guard hold(r.lock);
  // The status test and the asset read share one hold, so no status change can fall between them.
  return r.state["status"] == status ? r.pending["asset"] : Json();
}

void store_pending(const Json& asset) {
  Record& r = record();
  std::lock_guard hold(r.lock);
  r.pending["asset"] = asset;
}

std::shared_ptr<AppWindow> app_window() {
  Record& r = record();
  std::lock_guard hold(r.window_lock);
  return r.window;
}

void start_daemon(const char* name, std::function<void()> work) {
  Record& r = record();
  // Raised before the thread exists so running_workers never misses it; the catch undoes it if
  // std::thread's constructor throws.
  ++r.workers;
  try {
    // Capturing `r` by reference relies on the record never being destroyed, since the thread is
    // detached.
    std::thread([name, work = std::move(work), &r] {
      set_thread_name(name);
      try {
        work();
      } catch (...) {
        // A failure its steps do not catch ends only this thread.
      }
      // Reached whether `work` returned or threw.
      --r.workers;
    }).detach();
  } catch (...) {
    --r.workers;
    throw;
  }
}

int running_workers() { return record().workers; }

Json get_update_state() {
  Record& r = record();
  std::lock_guard hold(r.lock);
  return r.state;
}

Json dismiss_update() {
  // Only the status changes; version, asset and progress fields keep their values.
  set_state({{"status", STATUS_IDLE}});
  return Json::object({{"ok", true}});
}

Json skip_version() {
  const Json latest = state_field("latest_version");
  // Only a non-empty string is saved as the skipped version; the status is reset either way.
  if (latest.is_string() && !latest.get<std::string>().empty()) {
    try {
      config::save_user_config({{"skipped_version", latest}});
    } catch (...) {
      // The settings writer drops its own failures; nothing else can fail here.
    }
  }
  set_state({{"status", STATUS_IDLE}});
  return Json::object({{"ok", true}});
}

void set_app_window(std::shared_ptr<AppWindow> window) {
  Record& r = record();
  std::lock_guard hold(r.window_lock);
  r.window = std::move(window);
}

}  // namespace sf9::updater
