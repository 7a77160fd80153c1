/*
 * Keeps one process-wide sink made of a file, a replaceable clock and a mutex, and serializes
 * every write, configure, reset and clock change on it. write drops lines below INFO and
 * everything before configure, stamps each line from the test clock when one is set, and flushes
 * it at once.
 */
#include "base/system/log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "base/system/local_time.h"
#include "base/system/native_path.h"

namespace sf9::base::log {
namespace {

struct Sink {
  std::mutex mutex;
  std::FILE* file = nullptr;
  Clock clock;
};

Sink& sink() {
  static Sink* s = new Sink;  // never destroyed: the process ends with a raw exit
  return *s;
}

const char* level_name(Level level) {
  switch (level) {
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warning: return "WARNING";
    case Level::Error: return "ERROR";
    case Level::Critical: return "CRITICAL";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to Level.
  return "INFO";
}

}  // namespace

void configure(const std::string& path) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  // Reopening closes the previous file first, so configuring twice leaves one file open.
  s.file = open_file(path, "ae");
}

void reset() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void set_clock(Clock clock) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.clock = std::move(clock);
}

std::string format_line(std::chrono::system_clock::time_point when, Level level,
                        std::string_view logger, std::string_view message) {
  using namespace std::chrono;
  const std::time_t secs = system_clock::to_time_t(when);
  // The remainder of the epoch milliseconds is negative before 1970: -1 ms gives -1, which is
  // printed as 999.
  const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000;
  const std::tm local = local_time(secs);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d,%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis < 0 ? millis + 1000 : millis));
  std::string line = stamp;
  line += ' ';
  line += level_name(level);
  line += ' ';
  line += logger;
  line += ": ";
  line += message;
  return line;
}

void write(Level level, std::string_view logger, std::string_view message) {
  if (level < Level::Info) return;
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  const auto now = s.clock ? s.clock() : std::chrono::system_clock::now();
  std::string line = format_line(now, level, logger, message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), s.file);
  std::fflush(s.file);
}

// The trace goes on its own lines under the same ERROR stamp; an empty trace adds no line feed.
void Logger::exception(std::string_view m, std::string_view trace) const {
  std::string text(m);
  if (!trace.empty()) {
    text += '\n';
    text += trace;
  }
  write(Level::Error, name_, text);
}

}  // namespace sf9::base::log
