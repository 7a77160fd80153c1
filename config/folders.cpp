#include <cstdlib>
#include <filesystem>

#include "config/config.h"
#include "config/platform.h"

namespace sf9::config {
namespace fs = std::filesystem;

namespace {

// Nothing is cached: a folder deleted while the application runs is made
// again on the next call. A file in the folder's way throws.
std::string made(const fs::path& folder) {
  fs::create_directories(folder);
  if (!fs::is_directory(folder))
    throw fs::filesystem_error("not a folder", folder, std::make_error_code(std::errc::not_a_directory));
  return folder.string();
}

}  // namespace

std::string config_dir() {
  const platform::SettingsRoot root = platform::settings_root();
  return made(root.includes_slug ? fs::path(root.path) : fs::path(root.path) / APP_SLUG);
}

std::string config_path() { return (fs::path(config_dir()) / "config.json").string(); }

std::string app_data_dir() {
  const char* local = std::getenv("LOCALAPPDATA");
  const std::string root = (local && *local) ? std::string(local) : platform::home_dir();
  return made(fs::path(root) / APP_SLUG);
}

std::string updates_dir() { return made(fs::path(app_data_dir()) / "updates"); }

std::string log_path() { return (fs::path(app_data_dir()) / "updater.log").string(); }

}  // namespace sf9::config
