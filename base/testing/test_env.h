#pragma once
// Tests: the process environment, the same way on every platform.
// Per-platform code: posix/test_env.cpp, windows/test_env.cpp.
#include <stdio.h>

#include <filesystem>
#include <string>

#include "base/testing/test_folder.h"

namespace sf9::base::testing {

// Local time becomes UTC for the rest of the process.
void use_utc();

// A symbolic link, or false where the system makes none (Wine, or Windows
// without the right to): the caller skips what needs one.
bool make_symlink(const std::filesystem::path& target, const std::filesystem::path& link);

// Windows under Wine: a Unix symbolic link beside Wine's files, which Wine
// shows as the file it names, without a reparse point, as a teacher's Linux
// side can make one. False elsewhere: the caller skips what needs one.
bool make_wine_link(const std::filesystem::path& target, const std::filesystem::path& link);
// Removes such a link itself. Wine's own calls reach the file it names (a
// delete deletes that file, and a test folder holding the link is never
// emptied): a test removes its links before its folder goes.
void remove_wine_link(const std::filesystem::path& link);

// The id of another process that runs while the test does: the parent on
// POSIX; on Windows, where a parent may be gone, the first other process that
// the system lets us open.
long live_other_pid();

// Sets a file's modification time to `seconds` since 1970, fraction included
// (Windows' C library would keep whole seconds only).
bool set_modified(const std::filesystem::path& file, double seconds);

// Windows has one settings folder for the whole machine, outside any test's
// home: a test that needs no settings left by another empties it. Elsewhere
// the settings live in the test's own home and nothing is done.
void forget_machine_settings();

// `text` with the platform's line ending in place of each "\n": what a file
// written as text holds (settings files, the log).
std::string platform_lines(const std::string& text);

// `text` with each "\r\n" turned back into "\n": a log file read the same way
// on every platform (Windows writes its lines with "\r\n").
std::string unix_lines(const std::string& text);

// The null device for a command's redirections.
extern const char* const kNullDevice;

// A path as one word of a command line, for sh and for cmd alike.
inline std::string shell_quoted(const std::string& path) { return "\"" + path + "\""; }

// popen/pclose for reading a command's output as bytes. cmd /c drops the
// first and the last quote of a line that holds more than two, so the whole
// line goes in one more pair there.
FILE* open_command(const std::string& command);
int close_command(FILE* pipe);

// std::system with the same quoting as open_command.
int run_command(const std::string& command);

}  // namespace sf9::base::testing
