#pragma once
// What differs between operating systems; one source file per platform.
#include <string>
#include <vector>

namespace sf9::updater::platform {

// Installer name patterns of this platform, in order of preference.
const std::vector<std::string>& asset_patterns();

// True where "\" and a drive prefix also separate the folder part of a name.
bool windows_names();

}  // namespace sf9::updater::platform
