/*
 * Defines the application's exported name, folder name, version, file extensions and release
 * repository; the version and owner come from build settings.
 */
#include "config/config.h"

namespace sf9::config {

const char* const APP_NAME = "Parvela Automated SF9";
const char* const APP_SLUG = "ParvelaSF9";
const char* const APP_VERSION = SF9_APP_VERSION;
const char* const FILE_EXT = ".psf9";
const char* const LEGACY_FILE_EXT = ".parvela-sf9";
const char* const GITHUB_OWNER = SF9_GITHUB_OWNER;
const char* const GITHUB_REPO = "parvela-sf9-releases";

}  // namespace sf9::config
