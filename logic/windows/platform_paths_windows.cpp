#include "logic/platform_paths.h"

#include "logic/doc_paths.h"

namespace sf9::logic::platform {

// NTFS as Windows mounts it by default: "Rizal.psf9" and "RIZAL.PSF9" are one file.
bool file_names_ignore_case() { return true; }

// A link on the way to a file not made yet is left as written.
std::string link_free_form(const std::string& path) { return normalized_absolute(path); }

}  // namespace sf9::logic::platform
