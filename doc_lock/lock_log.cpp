/*
 * Sends each module log line first to the test tap, when one is set, and then to the "doc_lock"
 * logger at the matching level. Error and any other level go to error.
 */
#include "doc_lock/lock_log.h"

#include <mutex>

namespace sf9::doc_lock {
namespace {

struct Tap {
  std::mutex mutex;
  LogTap fn;
};

// Never destroyed: locks are released on exit paths, after static clean-up may have begun.
Tap& tap() {
  static Tap* t = new Tap;
  return *t;
}

const base::log::Logger& logger() {
  static const auto* log = new base::log::Logger("doc_lock");
  return *log;
}

}  // namespace

void set_log_tap(LogTap fn) {
  std::lock_guard guard(tap().mutex);
  tap().fn = std::move(fn);
}

void log_line(base::log::Level level, const std::string& message) {
  // The tap is copied under the mutex and called only after it is released, so a tap may itself
  // call set_log_tap without deadlocking.
  LogTap copy;
  {
    std::lock_guard guard(tap().mutex);
    copy = tap().fn;
  }
  if (copy) copy(level, message);
  const auto& log = logger();
  switch (level) {
    case base::log::Level::Debug: log.debug(message); break;
    case base::log::Level::Info: log.info(message); break;
    case base::log::Level::Warning: log.warning(message); break;
    default: log.error(message); break;
  }
}

}  // namespace sf9::doc_lock
