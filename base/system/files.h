#pragma once
// What several libraries ask of a path and of the file it names. The rules
// differ between systems: each system's answer lives in its own source file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

// How a system splits a path. Posix: only "/" separates; a backslash is an
// ordinary letter of a file name. Windows: "/" and "\" both separate, and a
// drive prefix ("C:") ends too, so "C:report.xlsx" names "report.xlsx".
enum class PathRules { Posix, Windows };

// The text after the path's last separator under `rules`, or the whole path
// when it has none. For names that come from another system (a release's
// checksum file names Windows files too).
SF9_EXPORT std::string_view last_path_component(std::string_view path, PathRules rules);

// The same under this system's rules.
SF9_EXPORT std::string_view last_path_component(std::string_view path);

// What the file system says of an existing path.
struct FileFacts {
  std::uint64_t size = 0;
  double modified = 0;  // seconds since 1970-01-01 UTC, with the fraction
  bool folder = false;
  // Neither a file nor a folder: a pipe, a device or a socket.
  bool special = false;
};

// The facts of whatever the path names (following links), or nothing when
// nothing is there or the path cannot name a file (a NUL byte in it).
SF9_EXPORT std::optional<FileFacts> file_facts(const std::string& path);

// The file a write through `path` changes: when the last component is a
// symbolic link, the path it names (through chains of links, a link to
// nothing included: where the file would be made). Linked folders on the way
// stay as written: a file beside either form of the path lies in the same
// real folder. A loop of links, or a chain of more than 40 (the system
// follows 40 and refuses the 41st), is answered as given. On Windows a link to
// nothing is answered as given. (An atomic write does not follow a link to a
// device or a pipe.)
SF9_EXPORT std::string resolved_path(const std::string& path);

inline bool path_exists(const std::string& path) { return file_facts(path).has_value(); }

// Whether two paths name one file, asked of the file itself (links followed):
// the device and inode, or on Windows the volume and the file's id. Two texts
// can name one file through a folder link, ".." after a link, a hard link or
// a file system that ignores letter case. Nothing when either path names
// nothing or cannot be examined.
SF9_EXPORT std::optional<bool> same_file(const std::string& a, const std::string& b);

// Gives the file at `from` the name `to`, never replacing anything: false
// when something is already at `to`, and both stay as they were. Throws
// std::system_error for any other failure.
SF9_EXPORT bool rename_without_replacing(const std::string& from, const std::string& to);

}  // namespace sf9::base
