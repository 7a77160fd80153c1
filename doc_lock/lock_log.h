#pragma once
// The module's logger, "doc_lock". Lines begin with the operation and the
// document key in Python's quoted form.
#include <functional>
#include <string>

#include "base/system/log.h"

namespace sf9::doc_lock {

void log_line(base::log::Level level, const std::string& message);

// Tests: sees every line, DEBUG included, before the log file's level filter.
using LogTap = std::function<void(base::log::Level, const std::string&)>;
void set_log_tap(LogTap tap);

// " — ", the dash of the log lines.
inline constexpr const char* kDash = " \xe2\x80\x94 ";

}  // namespace sf9::doc_lock
