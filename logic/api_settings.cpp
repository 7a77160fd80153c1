// The settings file as the application core reads and writes it. Every
// operation reads the file afresh and writes the whole value back, under the
// settings lock, so concurrent bridge calls never lose each other's changes.
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/outside_json.h"
#include "base/pytext.h"
#include "base/utf8.h"
#include "config/config.h"
#include "logic/api.h"
#include "logic/operations.h"
#include "logic/settings_text.h"

namespace sf9::logic {
namespace {

Json default_object() {
  Json object = Json::object();
  object["recent_files"] = Json::array();
  object["last_opened"] = nullptr;
  return object;
}

std::string kind_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "a map";
    default: return "a number";
  }
}

// Operations that change keys of the file need a map; a file that holds any
// other JSON is left alone and the call fails.
void require_map(const Json& config) {
  if (!config.is_object())
    throw std::runtime_error("the settings file holds " + kind_name(config) + ", not a map");
}

}  // namespace

Json Api::ensure_config() {
  auto lock = lock_settings();
  std::error_code ec;
  // A folder of that name counts as existing, as does anything else there.
  if (!std::filesystem::exists(std::filesystem::symlink_status(config_path, ec))) save_config_file(default_object());
  return nullptr;
}

Json Api::read_config() {
  auto lock = lock_settings();
  try {
    const std::string text = base::read_file(config_path);
    if (!base::is_valid_utf8(text)) throw std::runtime_error("the settings file is not UTF-8 text");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
      throw std::runtime_error("Unexpected UTF-8 BOM at the start of the settings file");
    return base::parse_outside_json(text, base::kMaxSettingsFileDepth);
  } catch (const std::exception& e) {
    std::cout << "Error reading config: " << e.what() << std::endl;
    return default_object();
  }
}

Json Api::save_config_file(const Json& data) {
  // Anything but a map would lock every later start out of its settings.
  if (!data.is_object()) throw std::invalid_argument("save_config_file() takes a map, not " + kind_name(data));
  auto lock = lock_settings();
  try {
    base::write_file_atomically(config_path, settings_file_text(data));
  } catch (const std::exception& e) {
    std::cout << "Error saving config: " << e.what() << std::endl;
  }
  return nullptr;
}

Json Api::patch_config(const Json& patch) {
  auto lock = lock_settings();
  Json config = read_config();
  require_map(config);
  if (is_truthy(patch)) {
    if (!patch.is_object()) throw std::invalid_argument("patch_config() takes a map, not " + kind_name(patch));
    for (const auto& [key, value] : patch.items()) config[key] = value;
  }
  save_config_file(config);
  return config;
}

Json Api::get_settings() {
  const Json config = read_config();
  require_map(config);
  const auto it = config.find("settings");
  if (it != config.end() && it->is_object()) return *it;
  return Json::object();
}

Json Api::set_setting(const Json& key, const Json& value) {
  auto lock = lock_settings();
  Json answer = Json::object();
  if (!is_truthy(key)) {
    answer["ok"] = false;
    answer["settings"] = get_settings();
    return answer;
  }
  Json settings = get_settings();
  settings[setting_key_text(key)] = value;
  Json patch = Json::object();
  patch["settings"] = settings;
  patch_config(patch);
  answer["ok"] = true;
  answer["settings"] = std::move(settings);
  return answer;
}

namespace {

const RegisterOperation ensure_config_op("ensure_config", 0, 0,
                                         [](Api& api, const Args&) { return api.ensure_config(); });
const RegisterOperation read_config_op("read_config", 0, 0, [](Api& api, const Args&) { return api.read_config(); });
const RegisterOperation save_config_file_op("save_config_file", 1, 1,
                                            [](Api& api, const Args& a) { return api.save_config_file(a[0]); });
const RegisterOperation patch_config_op("patch_config", 1, 1,
                                        [](Api& api, const Args& a) { return api.patch_config(a[0]); });
const RegisterOperation get_settings_op("get_settings", 0, 0,
                                        [](Api& api, const Args&) { return api.get_settings(); });
const RegisterOperation set_setting_op("set_setting", 2, 2,
                                       [](Api& api, const Args& a) { return api.set_setting(a[0], a[1]); });

}  // namespace
}  // namespace sf9::logic
