/*
 * Builds the real process hooks: an immediate exit with no clean-up, a thread sleep, a detached
 * thread for daemon work and the desktop opener, while the write-step and lock hooks stay empty.
 */
#include "logic/process_hooks.h"

#include <cstdlib>
#include <thread>

namespace sf9::logic {

ProcessHooks ProcessHooks::real() {
  ProcessHooks hooks;
  hooks.exit_now = [](int code) { std::_Exit(code); };
  hooks.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  hooks.start_daemon = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
  hooks.open_uri = open_with_desktop;
  return hooks;
}

}  // namespace sf9::logic
