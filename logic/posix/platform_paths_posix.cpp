#include "logic/platform_paths.h"

namespace sf9::logic::platform {

bool file_names_ignore_case() { return false; }

}  // namespace sf9::logic::platform
