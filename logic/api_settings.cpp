// The settings file as the application core reads and writes it, through the
// one reader and writer of config/. Every operation reads the file afresh and
// writes the whole value back under the settings lock, so concurrent bridge
// calls and the updater never lose each other's changes.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "base/json/outside_json.h"
#include "base/system/native_path.h"
#include "base/system/log.h"
#include "config/config.h"
#include "logic/api.h"
#include "logic/failure_text.h"
#include "logic/operations.h"
#include "logic/settings_text.h"

namespace sf9::logic {

SettingsNotKept::~SettingsNotKept() = default;

Json Api::ensure_config() {
  auto lock = lock_settings();
  std::error_code ec;
  // A folder of that name counts as existing, as does anything else there.
  // A file is begun anew only when it cannot be read as settings at all, and
  // then after it has been kept aside.
  if (std::filesystem::exists(std::filesystem::symlink_status(base::native_path(config_path_), ec))) {
    try {
      config::read_settings_file();
      return nullptr;
    } catch (const config::SettingsUnreadable&) {
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  try {
    save_config_file(config::new_file_config());
  } catch (const SettingsNotKept&) {
    // Printed already; the window runs on the default settings.
  }
  return nullptr;
}

Json Api::read_config() {
  auto lock = lock_settings();
  try {
    return config::read_settings_file();
  } catch (const std::exception& e) {
    std::cout << "Error reading config: " << e.what() << std::endl;
    return config::new_file_config();
  }
}

Json Api::save_config_file(const Json& data) {
  // Anything but a map would lock every later start out of its settings.
  if (!data.is_object()) throw std::invalid_argument("save_config_file() takes a map, not " + config::kind_name(data));
  write_config(data);
  return nullptr;
}

void Api::write_config(const Json& data) {
  auto lock = lock_settings();
  std::optional<std::string> kept;
  try {
    kept = config::write_settings_file(data, {.before_step = hooks_.settings_write_step});
  } catch (const std::exception& e) {
    std::cout << "Error saving config: " << e.what() << std::endl;
    throw SettingsNotKept("The settings could not be kept: " + teacher_text(e));
  }
  if (!kept) return;
  settings_notice_ = "Your settings could not be read, so that file was kept as \"" + *kept +
                     "\" and new settings were started.";
  base::log::Logger("sf9").warning("the settings file could not be read and was kept as '" + *kept + "'");
}

std::optional<std::string> Api::take_settings_notice() {
  auto lock = lock_settings();
  return std::exchange(settings_notice_, std::nullopt);
}

Json Api::patch_config(const Json& patch) {
  auto lock = lock_settings();
  Json config = read_config();
  if (is_truthy(patch)) {
    if (!patch.is_object()) throw std::invalid_argument("patch_config() takes a map, not " + config::kind_name(patch));
    base::set_members(config, patch);
  }
  save_config_file(config);
  return config;
}

Json Api::get_settings() {
  const Json config = read_config();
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
  const Json kept_settings = get_settings();
  Json settings = kept_settings;
  settings[setting_key_text(key)] = value;
  // patch_config's merge, with the write's outcome kept: a setting the file
  // did not take is answered as not kept, with the settings the file still
  // holds, so the page can say so instead of believing it saved.
  Json config = read_config();
  config["settings"] = settings;
  answer["ok"] = true;
  try {
    write_config(config);
  } catch (const SettingsNotKept&) {
    answer["ok"] = false;
    settings = kept_settings;
  }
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
