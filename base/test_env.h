#pragma once
// Tests: the process environment, the same way on every platform.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <string>

namespace sf9::base::testing {

inline void set_env(const char* name, const std::string& value) {
#if defined(_WIN32)
  ::_putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

// Windows' C library cannot hold an empty variable: setting one removes it.
inline void unset_env(const char* name) {
#if defined(_WIN32)
  ::_putenv_s(name, "");
#else
  ::unsetenv(name);
#endif
}

// Local time becomes UTC for the rest of the process.
inline void use_utc() {
  set_env("TZ", "UTC");
#if defined(_WIN32)
  ::_tzset();
#else
  ::tzset();
#endif
}

// A symbolic link, or false where the system makes none (Wine, or Windows
// without the right to): the caller skips what needs one.
inline bool make_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  return !error;
}

// The null device for a command's redirections.
#if defined(_WIN32)
inline constexpr const char* kNullDevice = "NUL";
#else
inline constexpr const char* kNullDevice = "/dev/null";
#endif

// A path as one word of a command line, for sh and for cmd alike.
inline std::string shell_quoted(const std::string& path) { return "\"" + path + "\""; }

// popen/pclose for reading a command's output as bytes. cmd /c drops the
// first and the last quote of a line that holds more than two, so the whole
// line goes in one more pair there.
inline FILE* open_command(const std::string& command) {
#if defined(_WIN32)
  return ::_popen(("\"" + command + "\"").c_str(), "rb");
#else
  return ::popen(command.c_str(), "r");
#endif
}

inline int close_command(FILE* pipe) {
#if defined(_WIN32)
  return ::_pclose(pipe);
#else
  return ::pclose(pipe);
#endif
}

// std::system with the same quoting as open_command.
inline int run_command(const std::string& command) {
#if defined(_WIN32)
  return std::system(("\"" + command + "\"").c_str());
#else
  return std::system(command.c_str());
#endif
}

}  // namespace sf9::base::testing
