#include <optional>
#include <stdexcept>
#include <system_error>
#include <string>

#include "base/system/atomic_file.h"
#include "base/system/files.h"
#include "base/json/outside_json.h"
#include "base/system/native_path.h"
#include "config/config.h"
#include "config/platform.h"
#include "config/settings_reading.h"

namespace sf9::config {
namespace {

const char* const KNOWN_KEYS[] = {"recent_files", "last_opened", "skipped_version", "dark_mode",
                                  "welcomed",     "last_class",  "paper"};

bool is_known(const std::string& key) {
  for (const char* k : KNOWN_KEYS)
    if (key == k) return true;
  return false;
}

}  // namespace

std::string kind_name(const UserConfig& value) {
  switch (value.type()) {
    case UserConfig::value_t::null: return "null";
    case UserConfig::value_t::boolean: return "a boolean";
    case UserConfig::value_t::string: return "a text";
    case UserConfig::value_t::array: return "a list";
    case UserConfig::value_t::object: return "a map";
    default: return "a number";
  }
}

UserConfig default_config() {
  UserConfig c = UserConfig::object();
  c["recent_files"] = UserConfig::array();
  c["last_opened"] = nullptr;
  c["skipped_version"] = nullptr;
  c["dark_mode"] = false;
  c["welcomed"] = false;
  c["last_class"] = nullptr;
  c["paper"] = "folio";
  return c;
}

UserConfig new_file_config() {
  UserConfig c = UserConfig::object();
  c["recent_files"] = UserConfig::array();
  c["last_opened"] = nullptr;
  return c;
}

std::unique_lock<std::recursive_mutex> lock_settings() {
  static std::recursive_mutex* mutex = new std::recursive_mutex;  // never destroyed: threads may outlive exit
  return std::unique_lock<std::recursive_mutex>(*mutex);
}

const std::uint64_t MAX_SETTINGS_BYTES = 1 << 20;

SettingsUnreadable::~SettingsUnreadable() = default;

UserConfig read_settings_file() {
  const std::string path = config_path();
  const std::optional<base::FileFacts> facts = base::file_facts(path);
  const bool a_file = facts && !facts->folder && !facts->special;
  // Never read whole: a file this large holds no settings of ours.
  if (a_file && facts->size > MAX_SETTINGS_BYTES)
    throw SettingsUnreadable("it is larger than any settings file can be (" + std::to_string(facts->size) + " bytes)");
  std::string text;
  try {
    text = base::read_file(base::native_path(path), MAX_SETTINGS_BYTES);
  } catch (const std::system_error& e) {
    if (a_file && (e.code() == std::errc::permission_denied || e.code() == std::errc::operation_not_permitted))
      throw SettingsUnreadable(std::string("it may not be read: ") + e.what());
    throw;
  }
  return read_settings_text(std::move(text));
}

namespace {

// A free name beside the file ("config.json.unreadable", then "-2", "-3" ...)
// that the file is moved to; a file kept there earlier is never replaced.
std::string keep_aside(const std::string& path) {
  constexpr int MOST = 1000;
  for (int n = 1; n <= MOST; ++n) {
    const std::string name = path + ".unreadable" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (base::rename_without_replacing(path, name)) return name;
  }
  throw std::runtime_error("there is no free name beside '" + path + "' to keep the unreadable settings file under");
}

// What a write must do first so that nothing the file holds is lost: a file
// that cannot be read as settings is moved aside (its new path answered); a
// file that could not be read for any other reason is not written over.
std::optional<std::string> make_way(const std::string& path) {
  try {
    read_settings_file();
    return std::nullopt;
  } catch (const SettingsUnreadable&) {
    return keep_aside(path);
  } catch (...) {
    if (base::path_exists(path)) throw;
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> write_settings_file(const UserConfig& value, const base::AtomicWriteOptions& options) {
  // Every reader expects a map; anything else would cost the teacher the
  // recent files and every setting.
  if (!value.is_object())
    throw std::invalid_argument("the settings file holds a map, not " + kind_name(value));
  const std::string text = settings_file_text(value);
  // A larger file would be kept aside as unreadable at the next start.
  if (text.size() > MAX_SETTINGS_BYTES)
    throw std::length_error("the settings would take " + std::to_string(text.size()) +
                            " bytes, more than a settings file can hold");
  const std::string path = config_path();
  std::optional<std::string> kept = make_way(path);
  try {
    base::write_file_atomically(base::native_path(path), text, options);
  } catch (...) {
    // A write that fails leaves the file where it was: nothing to tell.
    if (kept) base::rename_without_replacing(*kept, path);
    throw;
  }
  return kept;
}

UserConfig load_user_config() {
  UserConfig config = default_config();
  UserConfig stored;
  try {
    stored = read_settings_file();
  } catch (...) {
    return config;
  }
  base::set_members(config, stored, is_known);
  return config;
}

std::string settings_file_text(const UserConfig& value) {
  const std::string text = value.dump(4, ' ', true);
  const std::string eol = platform::line_ending();
  if (eol == "\n") return text;
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += eol;
    else
      out += c;
  }
  return out;
}

UserConfig save_user_config(const UserConfig& patch) {
  if (!patch.is_object()) throw std::invalid_argument("save_user_config() takes a map");
  auto lock = lock_settings();
  UserConfig stored = UserConfig::object();
  try {
    stored = read_settings_file();
  } catch (...) {
  }
  UserConfig current = default_config();
  base::set_members(current, stored, is_known);
  base::set_members(current, patch, is_known);

  try {
    // The page's own settings and any other key the application core keeps in
    // this file must survive a write from here, so they are carried over.
    UserConfig file = current;
    base::set_members(file, stored, [](const std::string& key) { return !is_known(key); });
    write_settings_file(file);
  } catch (...) {
    // A failed write is dropped: settings never stop the teacher.
  }
  return current;
}

}  // namespace sf9::config
