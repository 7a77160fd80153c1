#pragma once
// Spreadsheet column letters ("A", "Z", "AA", "XFD") and 0-based indexes.
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

// The letters of a 0-based column index; "" when the index is negative.
SF9_EXPORT std::string column_letters(long long index);

// The 0-based index of upper-case column letters. Callers pass at most six
// letters ("ZZZZZZ" is 321272405), checked before they ask; unsigned
// arithmetic keeps longer input defined.
SF9_EXPORT int column_index(std::string_view letters);

}  // namespace sf9::base
