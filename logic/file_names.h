#pragma once
// The file name that the document save dialogs propose, made from the title
// the page suggests.
#include <string>
#include <string_view>

#include "logic/json.h"

namespace sf9::logic {

// Keeps letters and digits of any script plus space, "-", "." and "_", trims
// spaces and points at both ends, cuts one trailing ".psf9", ".parvela-sf9"
// and ".json" (each tested once, in that order), keeps 120 characters, and
// answers `fallback` when nothing is left. The answer has no extension.
std::string clean_name_text(std::string_view name, std::string_view fallback);

// `_clean_file_name` takes any value the page sends: null, false, zero, "" and empty
// lists or maps count as no name; other non-texts are taken in their text form.
std::string _clean_file_name(const Json& name, std::string_view fallback);

// The text form the name cleaning takes of a non-text value: "True", "7",
// "7.5", "['a', 1]", as the page's values print in the original tooling.
std::string value_text(const Json& value);

// The quoted form of a value in a log line: a text in quotes ('card'),
// other values as value_text gives them.
std::string value_repr(const Json& value);

}  // namespace sf9::logic
