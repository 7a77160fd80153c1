#pragma once
// Reading payload values where a list is expected. The page sends lists; a
// text reads as the list of its characters and a map as the list of its keys
// where that is all the sheets need, while numbers and booleans have no
// entries and stop the export with a message that names the place.
#include <cstddef>
#include <string>
#include <vector>

#include "grade_workbook/values.h"

namespace sf9::grade_workbook {

// Every entry, in order: a list's items, a text's characters, a map's keys.
std::vector<JsonValue> entries_of(const JsonValue& v, const std::string& place);
// The first `n` entries of a list or the first `n` characters of a text;
// a map cannot be cut and fails like a number.
std::vector<JsonValue> first_entries(const JsonValue& v, std::size_t n, const std::string& place);
// Entry `i`, or null past the end. A map of more than `i` entries fails: it
// holds no entry under the number `i`.
JsonValue entry_at(const JsonValue& v, std::size_t i, const std::string& place);
// The number of entries of a list, text (characters) or map.
std::size_t length_of(const JsonValue& v, const std::string& place);

}  // namespace sf9::grade_workbook
