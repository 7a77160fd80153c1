#pragma once
#include <string>

#include "base/system/failure_trace.h"
#include "base/system/os_failure.h"

namespace sf9::logic {

using base::failure_trace;
// What the page shows of a failure: a failure of the system as a sentence
// for the teacher, its own words kept for the log.
using base::teacher_text;

// What the teacher is told when an open stops because the document's lock
// file could not be written; `lock_message` is the lock's own text.
std::string lock_failure_sentence(const std::string& lock_message);

}  // namespace sf9::logic
