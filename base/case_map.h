#pragma once
// The one-to-one Unicode case mappings of the system's own tables; the
// mappings to several characters are the callers' (py_upper, py_lower).
// One implementation per platform.

namespace sf9::base {

// The character itself when it has no simple mapping.
char32_t simple_upper(char32_t cp);
char32_t simple_lower(char32_t cp);

}  // namespace sf9::base
