#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <stdexcept>
#include <string>

#include "doc_lock/liveness.h"

namespace sf9::doc_lock {

std::int64_t current_pid() { return ::getpid(); }

bool process_exists(std::int64_t pid) {
  if (pid > std::numeric_limits<pid_t>::max())
    throw std::overflow_error("pid " + std::to_string(pid) + " is greater than the system's largest process id");
  // Signal 0 delivers nothing; it only asks whether the process exists.
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  // EPERM: the process exists but belongs to someone we may not signal. It
  // still runs, so its lock stands.
  return errno == EPERM;
}

}  // namespace sf9::doc_lock
