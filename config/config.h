#pragma once
// Settings and paths: the application's constants, its folders, the settings
// file "config.json" and the lookup of installed system fonts.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/system/atomic_file.h"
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
// The settings file's path in the settings folder `folder`, made or not
// (config_path is this of config_dir).
SF9_EXPORT std::string config_path_in(const std::string& folder);

// The settings folder as the application starts with it: made when missing,
// or, when it cannot be made or is not a folder, its path and a sentence for
// the teacher that names the path and says why the settings cannot be kept.
// Never throws: the application then runs on its default settings.
struct SettingsFolder {
  std::string path;
  std::optional<std::string> problem;
};
SF9_EXPORT SettingsFolder settings_folder();
SF9_EXPORT std::string app_data_dir();
SF9_EXPORT std::string updates_dir();
SF9_EXPORT std::string log_path();

// The settings file. Maps are ordered JSON objects. This library is the one
// reader and writer of the file: the application core's operations and the
// updater both go through it, under its one lock.
using UserConfig = nlohmann::ordered_json;

// The seven known keys with their defaults, in file order.
SF9_EXPORT UserConfig default_config();
// What a new settings file holds: an empty recent list and no last document.
SF9_EXPORT UserConfig new_file_config();

// The lock of the settings file. Every read-change-write of the file holds it
// from the read to the write, so no two writers lose each other's changes. It
// is recursive: an operation made of several others holds it across them all.
SF9_EXPORT std::unique_lock<std::recursive_mutex> lock_settings();

// No settings file is larger: a larger one is never read, and no write makes one.
SF9_EXPORT extern const std::uint64_t MAX_SETTINGS_BYTES;

// A settings file that is there but cannot be read as settings at all: it is
// larger than MAX_SETTINGS_BYTES, may not be read, is not one JSON document,
// or holds something other than a map. what() says which.
class SF9_EXPORT SettingsUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~SettingsUnreadable() override;
};

// The file's map, with what cannot be read of it left out (see
// read_settings_text in settings_reading.h: a byte-order mark, entries that
// are not UTF-8 or of the wrong kind). Throws SettingsUnreadable as above,
// and std::system_error or base::FileRefused when there is no file or
// something other than a file is in its place.
SF9_EXPORT UserConfig read_settings_file();
// Replaces the file in one step (a temporary file renamed over it) with
// `value` in the file form. A file there that cannot be read as settings is
// first moved aside to a free name beside it ("config.json.unreadable",
// "config.json.unreadable-2" ...), whose path is answered; a file that could
// not be read for another reason is never written over. A value that is not a
// map is refused with std::invalid_argument, and one whose text would exceed
// MAX_SETTINGS_BYTES with std::length_error, the file staying as it was; a
// failed write throws std::system_error or std::filesystem::filesystem_error,
// and a file moved aside for it is back under its name. `options` reach the atomic write (tests make its steps fail as a full disk
// would).
SF9_EXPORT std::optional<std::string> write_settings_file(const UserConfig& value,
                                                          const base::AtomicWriteOptions& options = {});

// The seven known keys: the defaults overlaid with what the file holds. Never fails.
SF9_EXPORT UserConfig load_user_config();
// Merges the known keys of `patch` into the file and answers the seven known
// keys as written (also when the write failed). Keys of the file that are not
// known are carried over. Throws std::invalid_argument when `patch` is not an object.
SF9_EXPORT UserConfig save_user_config(const UserConfig& patch);

// The kind of a value as refusals name it: "a map", "a list", "a text", "a
// number", "a boolean" or "null".
SF9_EXPORT std::string kind_name(const UserConfig& value);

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
