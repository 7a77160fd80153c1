#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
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

namespace {

// A line of the system's record of a process (Linux's /proc); nothing where
// there is none or it may not be read.
std::optional<std::string> proc_text(std::int64_t pid, const char* what) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + what);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

}  // namespace

std::optional<double> process_started(std::int64_t pid) {
  const auto stat = proc_text(pid, "stat");
  if (!stat) return std::nullopt;
  // /proc gives the start in clock ticks since boot; the time since boot is
  // taken from the same clock. The name in parentheses may hold anything,
  // blanks and ")" included.
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat->substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i < 22) continue;
    const long hz = ::sysconf(_SC_CLK_TCK);
    timespec boot{}, now{};
    if (hz <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
      return std::nullopt;
    try {
      const double since_boot = static_cast<double>(std::stoull(field)) / static_cast<double>(hz);
      const double booted = static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 -
                            (static_cast<double>(boot.tv_sec) + boot.tv_nsec * 1e-9);
      return booted + since_boot;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The system shortens it to 15 bytes; the application's names are shorter.
std::optional<std::string> program_name(std::int64_t pid) { return proc_text(pid, "comm"); }

std::optional<std::string> computer_name() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return std::string(name);
}

}  // namespace sf9::doc_lock
