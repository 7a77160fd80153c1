#pragma once
// The compact JSON text of a value, byte for byte what nlohmann's dump()
// writes with non-ASCII kept, written in bulk: an answer can carry a whole
// class's printable HTML, which dump() escapes one byte at a time.
#include <string>

#include "base/export.h"
#include <nlohmann/json.hpp>

namespace sf9::base {

// What becomes of a text that is not UTF-8: dump()'s strict failure, or
// U+FFFD in its place as dump() writes it with the replace handler.
enum class BadUtf8 { Throw, Replace };

SF9_EXPORT std::string json_text(const nlohmann::ordered_json& value, BadUtf8 bad = BadUtf8::Throw);

}  // namespace sf9::base
