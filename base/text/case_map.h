#pragma once
// The one-to-one Unicode case mappings of the system's own tables; the
// mappings to several characters are the callers' (py_upper, py_lower).
// One implementation per platform.
#include "base/export.h"

namespace sf9::base {

// The character itself when it has no simple mapping.
SF9_EXPORT char32_t simple_upper(char32_t cp);
SF9_EXPORT char32_t simple_lower(char32_t cp);

}  // namespace sf9::base
