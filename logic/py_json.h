#pragma once
// JSON text as Python's json.dumps writes it with its default separators
// (", " and ": "): what the page has always been handed.
#include <string>

#include "logic/json.h"

namespace sf9::logic {

enum class AsciiOnly { No, Yes };

// Python's float text for floats; with AsciiOnly::Yes every character outside
// printable ASCII becomes a \u escape (a surrogate pair beyond U+FFFF).
std::string py_json_dumps(const Json& value, AsciiOnly ascii);

}  // namespace sf9::logic
