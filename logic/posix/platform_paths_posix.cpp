#include "logic/platform_paths.h"

#include <filesystem>
#include <system_error>

#include "base/system/files.h"
#include "logic/doc_paths.h"

namespace sf9::logic::platform {

bool file_names_ignore_case() { return false; }

std::string link_free_form(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.find('\0') == std::string::npos) {
    std::error_code ec;
    // A link in the last component may name a file not made yet: where it would be made.
    const fs::path absolute = fs::absolute(base::resolved_path(path), ec);
    if (!ec) {
      const fs::path resolved = fs::weakly_canonical(absolute, ec);
      if (!ec) return resolved.string();
    }
  }
  return normalized_absolute(path);  // a folder on the way that may not be looked into
}

}  // namespace sf9::logic::platform
