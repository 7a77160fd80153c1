#pragma once
#include <string>

#include "base/export.h"

namespace sf9::base {

// The exact decimal digits of a finite double that has no fractional part,
// as Python's str(int(value)) writes them: 7.0 gives "7", -0.0 gives "0",
// 1e20 gives "100000000000000000000", 1e300 all of its 301 digits.
SF9_EXPORT std::string whole_number_digits(double value);

}  // namespace sf9::base
