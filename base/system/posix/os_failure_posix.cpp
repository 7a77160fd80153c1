#include "base/system/os_failure_platform.h"

#include <cerrno>

namespace sf9::base::platform {

// The system's errors are errno values already; a disk quota used up is a
// full disk to the teacher (it has no condition of its own in the standard).
std::error_code portable_error(const std::error_code& code) {
  if ((code.category() == std::generic_category() || code.category() == std::system_category()) &&
      code.value() == EDQUOT)
    return std::make_error_code(std::errc::no_space_on_device);
  return code;
}

}  // namespace sf9::base::platform
