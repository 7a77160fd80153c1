#pragma once
// JSON values as the page and the settings file hold them: maps keep their
// key order.
#include <nlohmann/json.hpp>

namespace sf9::logic {

using Json = nlohmann::ordered_json;

// Python's truth test of a value: null, false, zero, "", [] and {} are false.
bool is_truthy(const Json& value);

}  // namespace sf9::logic
