#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base::log {

enum class Level { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

// Opens `path` for appending; every logger of the process writes there from now
// on. Lines below INFO are dropped. Before configure() nothing is written.
SF9_EXPORT void configure(const std::string& path);
// Closes the log file (tests; the application never closes it).
SF9_EXPORT void reset();

// Fixed clock for tests; pass nullptr to go back to the system clock.
using Clock = std::function<std::chrono::system_clock::time_point()>;
SF9_EXPORT void set_clock(Clock clock);

// One line in the format "%(asctime)s %(levelname)s %(name)s: %(message)s",
// flushed at once: the final exit of the application runs no clean-up.
SF9_EXPORT void write(Level level, std::string_view logger, std::string_view message);

// The line as it would be written (without the line feed).
SF9_EXPORT std::string format_line(std::chrono::system_clock::time_point when, Level level,
                                   std::string_view logger, std::string_view message);

class SF9_EXPORT Logger {
 public:
  explicit Logger(std::string name) : name_(std::move(name)) {}
  void debug(std::string_view m) const { write(Level::Debug, name_, m); }
  void info(std::string_view m) const { write(Level::Info, name_, m); }
  void warning(std::string_view m) const { write(Level::Warning, name_, m); }
  void error(std::string_view m) const { write(Level::Error, name_, m); }
  // An ERROR line followed by the failure's trace on further lines.
  void exception(std::string_view m, std::string_view trace) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace sf9::base::log
