#pragma once
// Built-in images that a card can show without the teacher supplying them,
// served as data: URIs from the folder "art" beside the renderer's library.
// Each built-in name is read at most once per process: its answer, the empty
// text for an unreadable file included, is kept until the process ends, so a
// file added or replaced later is seen after the next start only. Other names
// answer the empty text and are not kept.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "base/export.h"

namespace sf9::card_render {

// The prefix of a seal source that names built-in art ("builtin:deped").
inline constexpr std::string_view BUILTIN = "builtin:";

// Art name to file name in the art folder.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 1> _ART_FILES = {{
    {"deped", "deped-seal.webp"},
}};

// File extension (lower case, with its dot) to media type; others are "image/png".
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> _ART_MIME = {{
    {".webp", "image/webp"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".svg", "image/svg+xml"},
}};

// "data:<type>;base64,<bytes>" for a built-in image, or the empty text when
// the name (compared exactly) has no file or its file cannot be read. Safe
// from any thread.
SF9_EXPORT std::string art(std::string_view name);
// The same answer without a copy: the text lives as long as the process.
std::string_view art_view(std::string_view name);

// How many names the process-wide cache holds.
std::size_t art_cache_size();

// The art folder: "art" in the folder of the renderer's library.
const std::filesystem::path& art_dir();

// The media type for a file name, by its extension in any letter case.
std::string_view art_media_type(std::string_view file_name);

}  // namespace sf9::card_render
