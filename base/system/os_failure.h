#pragma once
// Failures of the operating system as the teacher is told them: what the
// failure means and what to do about it, in place of the system's own words
// ("[Errno 28] No space left on device: '...'"), which belong in the log.
#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "base/export.h"

namespace sf9::base {

// The sentence for a failure of the system, told by its condition (an errno
// value, or a Windows error that means the same); nothing for one the table
// does not know.
SF9_EXPORT std::optional<std::string> os_failure_sentence(const std::error_code& code);

// What the teacher is told of a caught failure: the sentence of a failure of
// the system (std::system_error, the file-system library's errors included),
// a general one when the table does not know it; any other failure's own
// text, which is already a sentence for the teacher or names the fault.
SF9_EXPORT std::string teacher_text(const std::exception& failure);

}  // namespace sf9::base
