#pragma once
// Settings and paths: the application's constants, its folders, the settings
// file "config.json" and the lookup of installed system fonts.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/export.h"

namespace sf9::config {

SF9_EXPORT extern const char* const APP_NAME;         // "Parvela Automated SF9"
SF9_EXPORT extern const char* const APP_SLUG;         // "ParvelaSF9"
SF9_EXPORT extern const char* const APP_VERSION;      // build setting, "1.0.6"
SF9_EXPORT extern const char* const FILE_EXT;         // ".psf9"
SF9_EXPORT extern const char* const LEGACY_FILE_EXT;  // ".parvela-sf9"
SF9_EXPORT extern const char* const GITHUB_OWNER;     // build setting
SF9_EXPORT extern const char* const GITHUB_REPO;      // "parvela-sf9-releases"

// Each folder operation creates its folder (with missing parents) and answers
// its path; a folder that cannot be made throws std::filesystem::filesystem_error.
SF9_EXPORT std::string config_dir();
SF9_EXPORT std::string config_path();
SF9_EXPORT std::string app_data_dir();
SF9_EXPORT std::string updates_dir();
SF9_EXPORT std::string log_path();

// The settings file. Maps are ordered JSON objects.
using UserConfig = nlohmann::ordered_json;

// The seven known keys with their defaults, in file order.
SF9_EXPORT UserConfig default_config();

// The seven known keys: the defaults overlaid with what the file holds. Never fails.
SF9_EXPORT UserConfig load_user_config();
// Merges the known keys of `patch` into the file and answers the seven known
// keys as written (also when the write failed). Keys of the file that are not
// known are carried over. Throws std::invalid_argument when `patch` is not an object.
SF9_EXPORT UserConfig save_user_config(const UserConfig& patch);

// The file form of the settings file: indent 4, non-ASCII as \u escapes,
// the platform's line ending, no final line break.
SF9_EXPORT std::string settings_file_text(const UserConfig& value);

// Font key (lower case) to candidate paths, tried in order.
using FontTable = std::vector<std::pair<std::string, std::vector<std::string>>>;
SF9_EXPORT extern const std::uint64_t MAX_FONT_BYTES;
SF9_EXPORT const FontTable& SYSTEM_FONTS();

SF9_EXPORT std::optional<std::string> find_system_font(const std::string& name);
// The same lookup over another table (tests).
SF9_EXPORT std::optional<std::string> find_system_font_in(const std::string& name, const FontTable& table);

}  // namespace sf9::config
