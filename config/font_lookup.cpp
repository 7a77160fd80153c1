#include <filesystem>

#include "base/system/native_path.h"
#include "base/text/pytext.h"
#include "config/config.h"
#include "config/platform.h"

namespace sf9::config {

const std::uint64_t MAX_FONT_BYTES = 4194304;

const FontTable& SYSTEM_FONTS() { return platform::font_candidates(); }

std::optional<std::string> find_system_font_in(const std::string& name, const FontTable& table) {
  const std::string key = base::py_lower(name);
  for (const auto& [font, candidates] : table) {
    if (font != key) continue;
    for (const std::string& candidate : candidates) {
      const std::string path = platform::expand_vars(candidate);
      // Only regular files count; a folder, a missing file or one the system
      // cannot size is passed over, and so is a file above the size limit.
      const std::filesystem::path file = base::native_path(path);
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec) || ec) continue;
      const std::uintmax_t size = std::filesystem::file_size(file, ec);
      if (ec || size > MAX_FONT_BYTES) continue;
      return path;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> find_system_font(const std::string& name) {
  return find_system_font_in(name, SYSTEM_FONTS());
}

}  // namespace sf9::config
