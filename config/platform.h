#pragma once
// What differs between operating systems; one source file per platform.
#include <string>

#include "config/config.h"

namespace sf9::config::platform {

// The root under which the machine-wide settings folder lies, or the folder
// itself when `includes_slug` is set.
struct SettingsRoot {
  std::string path;
  bool includes_slug;
};
SettingsRoot settings_root();

// The current user's home folder.
std::string home_dir();

// Expands $NAME / ${NAME} (%NAME% on Windows) references in a path.
std::string expand_vars(const std::string& path);

// The built-in font candidates of this platform.
const FontTable& font_candidates();

// The platform's line ending for text files.
const char* line_ending();

}  // namespace sf9::config::platform
