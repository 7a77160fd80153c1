/*
 * Chooses POSIX installer patterns at compile time: ".dmg" before ".pkg" on macOS, otherwise
 * ".AppImage" before ".deb".
 */
#include "updater/platform.h"

namespace sf9::updater::platform {

const std::vector<std::string>& asset_patterns() {
#ifdef __APPLE__
  static const std::vector<std::string> patterns{".dmg", ".pkg"};
#else
  static const std::vector<std::string> patterns{".AppImage", ".deb"};
#endif
  return patterns;
}

// Only "/" separates folder parts of names here.
bool windows_names() { return false; }

}  // namespace sf9::updater::platform
