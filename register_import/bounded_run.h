#pragma once
// Tests: a hostile file is read under caps on memory and CPU time, so a reader
// that let go of its bounds fails the test instead of the machine. One
// implementation per platform (posix/, windows/), in test code only.
#include <functional>
#include <string>

namespace sf9::register_import::testing {

inline constexpr unsigned long long kAddressSpace = 512ull << 20;
inline constexpr unsigned kCpuSeconds = 60;

struct Caps {
  unsigned long long address_space = kAddressSpace;
  unsigned cpu_seconds = kCpuSeconds;
};

struct Outcome {
  bool refused = false;  // the expected failure, with the expected text
  std::string detail;
  long max_rss_kib = 0;
  double cpu_seconds = 0;  // user and system time of the body
};

// Runs `body` under the caps. `body` answers an empty text when the outcome
// is the one wanted, otherwise what happened instead. On Windows the caps of
// a test's first call hold for the rest of its process.
Outcome in_child(const std::function<std::string()>& body, const Caps& caps = {});

}  // namespace sf9::register_import::testing
