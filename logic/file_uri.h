#pragma once
#include <string>

#include "base/export.h"

namespace sf9::logic {

// The file URI of an absolute path: forward slashes, every byte outside the
// unreserved characters percent-encoded. Throws std::invalid_argument for a
// path that is not absolute.
SF9_EXPORT std::string file_uri(const std::string& path);

}  // namespace sf9::logic
