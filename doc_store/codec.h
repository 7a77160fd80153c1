#pragma once
// Private constants and steps of the document codec, shared by its source files.
#include <string>
#include <string_view>

namespace sf9::doc_store {

// The native file's signature; the version byte follows it, the token starts at _HEAD.
inline constexpr std::string_view SIG{"\x89PSF9\r\n\x1a\n", 9};
inline constexpr char _VERSION = '\x01';
inline constexpr std::size_t _HEAD = SIG.size() + 1;

// What editors' line-ending conversions leave of SIG, tested in this order.
inline constexpr std::string_view _MANGLED[] = {
    {"\x89PSF9\r\r\n\x1a\r\n", 11},  // every LF turned into CR LF
    {"\x89PSF9\n\x1a\n", 8},         // CR LF turned into LF
    {"\x89PSF9\r\n\x1a\r\n", 10},    // only the lone LF turned into CR LF
};

inline constexpr const char* _EMPTY_FILE = "That file is empty.";
inline constexpr const char* _DAMAGED_FILE =
    "This file was opened and saved by another program, which changed it. Word, Excel and Notepad cannot read a "
    "report card file, and saving from one damages it. Use a copy of the file made before that happened.";
inline constexpr const char* _UNOPENABLE_FILE =
    "This report card file could not be opened. It may have been edited outside the app, or saved by a different "
    "version.";
inline constexpr const char* _FOREIGN_FILE = "That file is not a Parvela SF9 report card file.";

// The text of a native file's token (the bytes from _HEAD on).
std::string _open_token(std::string_view token);
// The text of an older plain-JSON file, unchanged.
std::string _open_legacy(std::string_view raw);

}  // namespace sf9::doc_store
