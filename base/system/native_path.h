#pragma once
// Paths are UTF-8 text everywhere in this project. On Windows a
// std::filesystem::path made from a std::string reads its bytes in the ANSI
// code page, not as UTF-8: "Sto. Niño.psf9" would be written as
// "Sto. NiÃ±o.psf9", and a folder "José" not found at all. Every path meets
// the system through these, so a name reaches it as the teacher wrote it.
// Per platform: posix/native_path.cpp, windows/native_path.cpp.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

// The system's form of a UTF-8 path (on Windows its UTF-16).
SF9_EXPORT std::filesystem::path native_path(std::string_view utf8);

// A path the system gave, as UTF-8 text.
SF9_EXPORT std::string utf8_text(const std::filesystem::path& path);

// std::fopen of a UTF-8 path; "e" in `mode` keeps the file from programs
// this one starts, on every system.
SF9_EXPORT std::FILE* open_file(std::string_view utf8, const char* mode);

// An environment variable as UTF-8 (a home folder may hold any letter), or
// nothing when it is unset.
SF9_EXPORT std::optional<std::string> environment_text(const char* name);

}  // namespace sf9::base
