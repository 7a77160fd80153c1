#include <stdexcept>
#include <string>

#include "base/system/atomic_file.h"
#include "base/json/outside_json.h"
#include "base/text/utf8.h"
#include "config/config.h"
#include "config/platform.h"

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

UserConfig read_settings_file() {
  const std::string text = base::read_file(config_path());
  if (!base::is_valid_utf8(text)) throw std::runtime_error("the settings file is not UTF-8 text");
  // nlohmann would skip a byte-order mark silently; the file must not have one.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) throw std::runtime_error("Unexpected UTF-8 BOM at the start of the settings file");
  return base::parse_outside_json(text, base::kMaxSettingsFileDepth);
}

SettingsUnreadable::~SettingsUnreadable() = default;

std::optional<std::string> write_settings_file(const UserConfig& value, const base::AtomicWriteOptions& options) {
  // Every reader expects a map; anything else would cost the teacher the
  // recent files and every setting.
  if (!value.is_object())
    throw std::invalid_argument("the settings file holds a map, not " + kind_name(value));
  base::write_file_atomically(config_path(), settings_file_text(value), options);
  return std::nullopt;
}

UserConfig load_user_config() {
  UserConfig config = default_config();
  UserConfig stored;
  try {
    stored = read_settings_file();
  } catch (...) {
    return config;
  }
  if (!stored.is_object()) return config;
  for (const auto& [key, value] : stored.items())
    if (is_known(key)) config[key] = value;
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
  UserConfig current = load_user_config();
  base::set_members(current, patch, is_known);

  try {
    // The page's own settings and any other key the application core keeps in
    // this file must survive a write from here, so they are carried over.
    UserConfig file = current;
    UserConfig stored;
    try {
      stored = read_settings_file();
    } catch (...) {
    }
    if (stored.is_object()) base::set_members(file, stored, [](const std::string& key) { return !is_known(key); });
    write_settings_file(file);
  } catch (...) {
    // A failed write is dropped: settings never stop the teacher.
  }
  return current;
}

}  // namespace sf9::config
