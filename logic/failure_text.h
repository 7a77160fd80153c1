#pragma once
#include <string>
#include <system_error>

#include "base/system/failure_trace.h"
#include "base/system/os_failure.h"

namespace sf9::logic {

using base::failure_trace;
// What the page shows of a failure: a failure of the system as a sentence
// for the teacher, its own words kept for the log.
using base::teacher_text;

// What the teacher is told when an open stops because the document's lock
// file could not be written; `lock_error` is the system's error that the
// refused lock carries (empty when it was not the system's).
std::string lock_failure_sentence(const std::error_code& lock_error);

}  // namespace sf9::logic
