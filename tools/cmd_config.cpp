/*
 * Three commands that print what the config module reports: the paths the application uses, the
 * user settings or the result of saving a patch into them, and the system font found for a name.
 * Each runs through usage_error, with exit 2, on wrong arguments.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "base/json/outside_json.h"
#include "config/config.h"
#include "tools/tool.h"

namespace sf9::tool {
namespace {

// settings_problem is written only when the settings folder has a problem, so its absence in the
// JSON means there is none.
int paths(const Args&) {
  nlohmann::ordered_json out;
  // The settings folder as the application starts with it: with a file in
  // its way, its path and why the settings cannot be kept.
  const config::SettingsFolder settings = config::settings_folder();
  out["config_dir"] = settings.path;
  out["config_path"] = config::config_path_in(settings.path);
  if (settings.problem) out["settings_problem"] = *settings.problem;
  out["app_data_dir"] = config::app_data_dir();
  out["updates_dir"] = config::updates_dir();
  out["log_path"] = config::log_path();
  std::cout << out.dump(4) << "\n";
  return 0;
}

int settings(const Args& args) {
  if (args.empty()) {
    std::cout << config::load_user_config().dump(4) << "\n";
    return 0;
  }
  // Only the exact form "save <patch.json>" is accepted.
  if (args.size() != 2 || args[0] != "save") return usage_error("settings");
  nlohmann::ordered_json patch;
  // A patch that does not parse leaves patch null, so it is refused by the object check below with
  // exit 1 instead of escaping as an exception.
  try {
    patch = base::parse_outside_json(read_input(args[1]));
  } catch (const std::exception&) {
  }
  if (!patch.is_object()) {
    std::cerr << "sf9-tool: the patch must be a JSON object\n";
    return 1;
  }
  std::cout << config::save_user_config(patch).dump(4) << "\n";
  return 0;
}

int font(const Args& args) {
  if (args.size() != 1) return usage_error("font");
  // With no match it prints "none" and exits 1, so a script can test the exit code alone.
  const auto found = config::find_system_font(args[0]);
  std::cout << (found ? *found : "none") << "\n";
  return found ? 0 : 1;
}

const Command paths_cmd("paths", "", paths);
const Command settings_cmd("settings", "[save <patch.json>]", settings);
const Command font_cmd("font", "<name>", font);

}  // namespace
}  // namespace sf9::tool
