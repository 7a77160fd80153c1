#include "logic/failure_text.h"

#include <optional>

namespace sf9::logic {

// The lock's own words ("[Errno 28] No space left on device: '...lock'") are
// in the log already; the teacher is told what happened and, where the system
// said why, what to do. A folder in the lock's place is not the teacher's
// choice of file, so its sentence is not used.
std::string lock_failure_sentence(const std::error_code& lock_error) {
  std::optional<std::string> why;
  if (lock_error != std::errc::is_a_directory) why = base::os_failure_sentence(lock_error);
  return "The section was not opened: the lock file beside it, which keeps two windows from changing one section, "
         "could not be written. " +
         why.value_or("Check that folder, then try again.");
}

}  // namespace sf9::logic
