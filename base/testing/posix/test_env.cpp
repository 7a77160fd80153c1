/*
 * Gives the POSIX side of the test environment calls. Variables go through setenv, unsetenv and
 * getenv, file times through utimensat, and commands through popen, pclose and system with the
 * text passed on unchanged. The calls that matter only for Windows or Wine do nothing here or
 * answer false, so a caller skips what needs them.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "base/testing/test_env.h"

namespace sf9::base::testing {

// The final 1 replaces a value that is already set.
void set_env(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void unset_env(const char* name) { ::unsetenv(name); }

std::optional<std::string> get_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void use_utc() {
  set_env("TZ", "UTC");
  ::tzset();
}

long live_other_pid() { return static_cast<long>(::getppid()); }

bool make_wine_link(const std::filesystem::path&, const std::filesystem::path&) { return false; }
void remove_wine_link(const std::filesystem::path&) {}

bool set_modified(const std::filesystem::path& file, double seconds) {
  const double whole = std::floor(seconds);
  // The fraction is taken from the floor, so the nanoseconds are never negative: 1.25 gives 1 and
  // 250000000, and -0.5 gives -1 and 500000000.
  const auto nanos = static_cast<long>(std::llround((seconds - whole) * 1e9));
  const struct timespec times[2] = {{static_cast<time_t>(whole), nanos}, {static_cast<time_t>(whole), nanos}};
  return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

void forget_machine_settings() {}

std::string platform_lines(const std::string& text) { return text; }

const char* const kNullDevice = "/dev/null";

FILE* open_command(const std::string& command) { return ::popen(command.c_str(), "r"); }

int close_command(FILE* pipe) { return ::pclose(pipe); }

int run_command(const std::string& command) { return std::system(command.c_str()); }

}  // namespace sf9::base::testing
