#pragma once
// Hands a downloaded installer to the operating system.
#include <string>

namespace sf9::updater {

// Starts `program` (the platform's opener when empty) with `path` as its one
// argument and no command shell; on Windows with an empty `program`, the
// file's own open action. Throws std::system_error when it cannot be started.
void open_with_system(const std::string& program, const std::string& path);

}  // namespace sf9::updater
