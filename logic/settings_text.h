#pragma once
// Small text forms shared by the settings operations.
#include <string>

#include "logic/json.h"

namespace sf9::logic {

// The text form of a settings file value, as config.json holds it.
std::string settings_file_text(const Json& value);

// The text a page setting is stored under: a text as it is, a whole number
// as its digits, anything else as Python would print it.
std::string setting_key_text(const Json& key);

}  // namespace sf9::logic
