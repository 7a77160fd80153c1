#pragma once
#include "base/system/failure_trace.h"

namespace sf9::logic {

using base::failure_trace;

}  // namespace sf9::logic
