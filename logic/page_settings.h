#pragma once
// How the page receives its settings: a script element that sets
// window.__SF9_SETTINGS__ before any script of the page runs.
#include <string>

#include "logic/json.h"
#include "logic/settings_text.h"

namespace sf9::logic {

// The settings as JSON text safe inside a script element: ASCII only, and
// every "<" written as \u003c so no value can end the element early.
std::string settings_script_json(const Json& settings);

// The page with the settings script right after its first "<head>" (exactly
// these six characters), or in front of the whole page when it has none.
std::string inject_settings(const std::string& page, const std::string& settings_json);

}  // namespace sf9::logic
