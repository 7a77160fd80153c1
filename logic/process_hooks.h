#pragma once
// The process services the closing paths use: the immediate exit, sleeping and
// daemon threads. Tests replace them, so an exit does not end the test run.
#include <chrono>
#include <functional>
#include <string>

#include "base/system/atomic_file.h"

namespace sf9::logic {

struct ProcessHooks {
  // Ends the process at once with `code`, running no clean-up.
  std::function<void(int code)> exit_now;
  std::function<void(std::chrono::milliseconds)> sleep;
  // Runs `work` on a fresh thread that does not keep the process alive.
  std::function<void(std::function<void()> work)> start_daemon;

  // Opens a URI in the default browser; the URI is one argument, never part
  // of a command line.
  std::function<void(const std::string& uri)> open_uri;

  // Called before each step of a settings file write; empty in a real run.
  // Tests throw from it to make the write fail as a full disk would.
  std::function<void(base::WriteStep)> settings_write_step;
  // The same before each step of a document's write (saves and templates).
  std::function<void(base::WriteStep)> document_write_step;
  // Called once a save, a template or an open has its document's lock, before
  // it writes or reads; empty in a real run. Tests change the disk from it,
  // as another program may at that moment.
  std::function<void()> document_locked;

  // std::_Exit, std::this_thread::sleep_for, a detached std::thread and the
  // desktop's opener.
  static ProcessHooks real();
};

// The desktop's opener of a URI, the system's own (posix/ and windows/
// process_hooks.cpp).
void open_with_desktop(const std::string& uri);

}  // namespace sf9::logic
