#pragma once
// What differs between systems in telling a failure: one source file per
// platform (posix/, windows/).
#include <system_error>

namespace sf9::base::platform {

// `code` as an errno value where the system's own error means one, so one
// table of sentences serves every system; other codes unchanged.
std::error_code portable_error(const std::error_code& code);

}  // namespace sf9::base::platform
