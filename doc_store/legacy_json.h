#pragma once
// The check of an older plain-JSON document.
#include <string_view>

namespace sf9::doc_store {

// Whether `text` (valid UTF-8) is one JSON value, as Python's json.loads()
// reads JSON, that is an object with the top-level key "parvela_sf9". Older
// documents were written and read by Python, so its grammar is the one that
// counts: NaN, Infinity and -Infinity are values, lone surrogate escapes are
// allowed, raw control characters inside strings are not. Nesting depth is
// unbounded and costs no stack.
bool has_legacy_marker(std::string_view text);

}  // namespace sf9::doc_store
