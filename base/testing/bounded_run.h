#pragma once
// Tests: hostile input is handled under caps on memory and CPU time, so code
// that let go of its bounds fails the test instead of the machine.
// Per-platform code: posix/bounded_run.cpp (a forked child), windows/bounded_run.cpp
// (this process inside a job object: Windows has no fork).
#include <functional>
#include <string>

namespace sf9::base::testing {

inline constexpr unsigned long long kAddressSpace = 512ull << 20;
inline constexpr unsigned kCpuSeconds = 60;

struct Caps {
  unsigned long long address_space = kAddressSpace;
  unsigned cpu_seconds = kCpuSeconds;
};

struct Outcome {
  bool wanted = false;  // the body saw the outcome it wanted
  std::string detail;   // otherwise what happened instead
  long max_rss_kib = 0; // the peak resident memory (on POSIX it includes what the child inherited)
  double cpu_seconds = 0;  // user and system time of the body
};

// Runs `body` under the caps. `body` answers an empty text when the outcome
// is the one wanted, otherwise what happened instead. On Windows the caps of
// a test's first call hold for the rest of its process.
Outcome in_child(const std::function<std::string()>& body, const Caps& caps = {});

// For a body that times input chosen to collide against ordinary input of the
// same size: what is wrong when the chosen input took more than twice the CPU
// time (and half a second more, for a busy machine's noise on a short time),
// or an empty text.
inline std::string costs_at_most_twice(const std::string& what, double chosen_seconds, double ordinary_seconds) {
  if (chosen_seconds <= 2 * ordinary_seconds + 0.5) return std::string();
  return what + " took " + std::to_string(chosen_seconds) + " s of CPU time, ordinary ones " +
         std::to_string(ordinary_seconds) + " s";
}

}  // namespace sf9::base::testing
