/*
 * Windows answers for the platform queries: the single asset pattern ".exe", and windows_names
 * true.
 */
#include "updater/platform.h"

namespace sf9::updater::platform {

const std::vector<std::string>& asset_patterns() {
  static const std::vector<std::string> patterns{".exe"};
  return patterns;
}

bool windows_names() { return true; }

}  // namespace sf9::updater::platform
