#include "base/system/os_failure_platform.h"

namespace sf9::base::platform {

// The system's errors are errno values already.
std::error_code portable_error(const std::error_code& code) { return code; }

// Only Windows words a failure as "[WinError n]".
std::optional<std::error_code> windows_error(int) { return std::nullopt; }

}  // namespace sf9::base::platform
