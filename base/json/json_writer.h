#pragma once
// One JSON writer for the texts that must come out byte for byte as their
// readers have always had them. A style says where those texts differ: the
// separators, the text of a float and of a non-finite float, and the strings.
#include <string>
#include <string_view>

#include "base/export.h"
#include "base/json/json_text.h"
#include "base/json/json_value.h"

namespace sf9::base {

struct JsonStyle {
  enum class Floats {
    Python,       // Python's repr of a float; a non-finite float as null
    PythonNamed,  // Python's repr; NaN, Infinity and -Infinity as Python's json.dumps names them
    Dump,         // nlohmann's dump() (non-finite as null), which also writes the values JSON has no text for
  };
  enum class Strings {
    Python,  // json.dumps's escapes; everything outside printable ASCII escaped with JsonAscii::Escape
    Dump,    // dump()'s escapes with non-ASCII kept, written in bulk; text that is not UTF-8 as `bad` says
  };
  std::string_view item_separator;  // between array items and between object members
  std::string_view key_separator;   // between a key and its value
  Floats floats;
  Strings strings;
  JsonAscii ascii = JsonAscii::Keep;
  BadUtf8 bad = BadUtf8::Throw;
};

// JSON.stringify's compact text with Python's float text.
inline constexpr JsonStyle kCompactStyle{",", ":", JsonStyle::Floats::Python, JsonStyle::Strings::Python};
// nlohmann's compact dump() with non-ASCII kept.
inline constexpr JsonStyle kDumpStyle{",", ":", JsonStyle::Floats::Dump, JsonStyle::Strings::Dump};
// Python's json.dumps with its default separators and float names.
inline constexpr JsonStyle kPythonStyle{", ", ": ", JsonStyle::Floats::PythonNamed, JsonStyle::Strings::Python};

// Appends the text of `value` in `style`. A value that JSON has no text for
// (nlohmann's binary or discarded values) is written as dump() writes it
// where the floats are dump()'s, and throws std::invalid_argument elsewhere.
SF9_EXPORT void write_json(std::string& out, const JsonValue& value, const JsonStyle& style);
SF9_EXPORT void write_json(std::string& out, const nlohmann::ordered_json& value, const JsonStyle& style);

// A string literal as dump() writes it with non-ASCII kept (the strings of
// JsonStyle::Strings::Dump).
void append_dumped_string(std::string& out, const std::string& text, BadUtf8 bad);

}  // namespace sf9::base
