#include <stdexcept>
#include <string>

#include "base/atomic_file.h"
#include "base/outside_json.h"
#include "base/utf8.h"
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

// The whole file as a JSON value, or a discarded value when it cannot be read:
// no file, invalid UTF-8, a byte-order mark (nlohmann would skip it silently;
// the file's other readers refuse it) or invalid JSON.
UserConfig read_file_value() {
  try {
    const std::string text = base::read_file(config_path());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0 || !base::is_valid_utf8(text)) return UserConfig::value_t::discarded;
    return base::parse_outside_json(text, base::kMaxSettingsFileDepth);
  } catch (...) {
    return UserConfig::value_t::discarded;
  }
}

}  // namespace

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

UserConfig load_user_config() {
  UserConfig config = default_config();
  const UserConfig stored = read_file_value();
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
  UserConfig current = load_user_config();
  for (const auto& [key, value] : patch.items())
    if (is_known(key)) current[key] = value;

  try {
    // The page's own settings and any other key the application core keeps in
    // this file must survive a write from here, so they are carried over.
    UserConfig file = current;
    const UserConfig stored = read_file_value();
    if (stored.is_object())
      for (const auto& [key, value] : stored.items())
        if (!is_known(key)) file[key] = value;
    base::write_file_atomically(config_path(), settings_file_text(file));
  } catch (...) {
    // A failed write is dropped: settings never stop the teacher.
  }
  return current;
}

}  // namespace sf9::config
