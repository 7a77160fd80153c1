#include "logic/platform_paths.h"

namespace sf9::logic::platform {

// NTFS as Windows mounts it by default: "Rizal.psf9" and "RIZAL.PSF9" are one file.
bool file_names_ignore_case() { return true; }

}  // namespace sf9::logic::platform
