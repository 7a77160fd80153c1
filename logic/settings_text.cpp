/*
 * Gives settings values their stored text forms, handing file values to the config module.
 */
#include "logic/settings_text.h"

#include "base/text/pytext.h"
#include "config/config.h"
#include "logic/py_json.h"

namespace sf9::logic {

std::string settings_file_text(const Json& value) { return config::settings_file_text(value); }

std::string setting_key_text(const Json& key) {
  if (key.is_string()) return key.get<std::string>();
  // Booleans print as Python's True or False, not JSON's lowercase true.
  if (key.is_boolean()) return key.get<bool>() ? "True" : "False";
  if (key.is_number_integer()) return key.dump();
  if (key.is_number_float()) return base::py_float_str(key.get<double>());
  return py_json_dumps(key, AsciiOnly::No);
}

}  // namespace sf9::logic
