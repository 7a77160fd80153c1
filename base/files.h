#pragma once
// What several libraries ask of a path and of the file it names. The rules
// differ between systems: each system's answer lives in its own source file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

// The text after the path's last separator, or the whole path when it has
// none. On Linux only "/" separates: a backslash is an ordinary letter of a
// file name there. On Windows "/" and "\" both separate, and a drive prefix
// ("C:") ends too, so "C:report.xlsx" names "report.xlsx".
SF9_EXPORT std::string_view last_path_component(std::string_view path);

// What the file system says of an existing path.
struct FileFacts {
  std::uint64_t size = 0;
  double modified = 0;  // seconds since 1970-01-01 UTC, with the fraction
};

// The facts of whatever the path names (following links), or nothing when
// nothing is there or the path cannot name a file (a NUL byte in it).
SF9_EXPORT std::optional<FileFacts> file_facts(const std::string& path);

inline bool path_exists(const std::string& path) { return file_facts(path).has_value(); }

}  // namespace sf9::base
