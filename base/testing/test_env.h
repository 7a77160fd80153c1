#pragma once
// Tests: the process environment, the same way on every platform.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#if defined(_WIN32)
#include <windows.h>
#include <tlhelp32.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cmath>
#include <filesystem>
#include <string>

#include "base/testing/test_folder.h"

namespace sf9::base::testing {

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

// The id of another process that runs while the test does: the parent on
// POSIX; on Windows, where a parent may be gone, the first other process that
// the system lets us open.
inline long live_other_pid() {
#if defined(_WIN32)
  const HANDLE all = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (all == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  long found = 0;
  for (BOOL more = ::Process32FirstW(all, &entry); more && found == 0; more = ::Process32NextW(all, &entry)) {
    if (entry.th32ProcessID == 0 || entry.th32ProcessID == ::GetCurrentProcessId()) continue;
    if (const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
      ::CloseHandle(process);
      found = static_cast<long>(entry.th32ProcessID);
    }
  }
  ::CloseHandle(all);
  return found;
#else
  return static_cast<long>(::getppid());
#endif
}

// Sets a file's modification time to `seconds` since 1970, fraction included
// (Windows' C library would keep whole seconds only).
inline bool set_modified(const std::filesystem::path& file, double seconds) {
#if defined(_WIN32)
  const HANDLE handle = ::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const auto ticks = static_cast<unsigned long long>(std::llround(seconds * 1e7)) + 116444736000000000ULL;
  FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  const bool done = ::SetFileTime(handle, nullptr, &time, &time);
  ::CloseHandle(handle);
  return done;
#else
  const double whole = std::floor(seconds);
  const struct timespec times[2] = {{static_cast<time_t>(whole), static_cast<long>(std::llround((seconds - whole) * 1e9))},
                                    {static_cast<time_t>(whole), static_cast<long>(std::llround((seconds - whole) * 1e9))}};
  return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
#endif
}

// Windows has one settings folder for the whole machine, outside any test's
// home: a test that needs no settings left by another empties it. Elsewhere
// the settings live in the test's own home and nothing is done.
inline void forget_machine_settings() {
#if defined(_WIN32)
  std::error_code ignored;
  std::filesystem::remove_all("C:\\Users\\Public\\ParvelaSF9", ignored);
#endif
}

// `text` with the platform's line ending in place of each "\n": what a file
// written as text holds (settings files, the log).
inline std::string platform_lines(const std::string& text) {
#if defined(_WIN32)
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
#else
  return text;
#endif
}

// `text` with each "\r\n" turned back into "\n": a log file read the same way
// on every platform (Windows writes its lines with "\r\n").
inline std::string unix_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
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
