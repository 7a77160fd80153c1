/*
 * Starts from the Python-style writer settings, changes only the ASCII choice, and writes the
 * value into a fresh string.
 */
#include "logic/py_json.h"

#include "base/json/json_writer.h"

namespace sf9::logic {

std::string py_json_dumps(const Json& value, AsciiOnly ascii) {
  base::JsonStyle style = base::kPythonStyle;
  style.ascii = ascii == AsciiOnly::Yes ? base::JsonAscii::Escape : base::JsonAscii::Keep;
  std::string out;
  base::write_json(out, value, style);
  return out;
}

}  // namespace sf9::logic
