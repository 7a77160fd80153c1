#pragma once
// What an ERROR line logged with a failure carries on its further lines. C++
// keeps no stack of a thrown failure, so the trace names the failure's type and
// text, which is what a reader of the log needs to find it again.
#include <exception>
#include <string>

#include "base/export.h"

namespace sf9::base {

// "Traceback: <type>: <text>" for the failure being handled; call inside a catch.
SF9_EXPORT std::string failure_trace(const std::exception& failure);

}  // namespace sf9::base
