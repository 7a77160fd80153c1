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

struct Outcome {
  bool wanted = false;  // the body saw the outcome it wanted
  std::string detail;   // otherwise what happened instead
  long max_rss_kib = 0; // the peak resident memory (on POSIX it includes what the child inherited)
};

// Runs `body` under the caps. `body` answers an empty text when the outcome
// is the one wanted, otherwise what happened instead.
Outcome in_child(const std::function<std::string()>& body);

}  // namespace sf9::base::testing
