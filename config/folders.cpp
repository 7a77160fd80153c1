#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/system/native_path.h"
#include "base/system/os_failure.h"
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
  return base::utf8_text(folder);
}

fs::path settings_folder_path() {
  const platform::SettingsRoot root = platform::settings_root();
  return root.includes_slug ? base::native_path(root.path) : base::native_path(root.path) / APP_SLUG;
}

// The nearest of `folder` and the folders above it that exists and is not a
// folder: the file that stands in the settings folder's way.
std::optional<fs::path> file_in_the_way(const fs::path& folder) {
  std::error_code ec;
  for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
    const fs::file_status status = fs::status(p, ec);
    if (fs::exists(status)) {
      if (fs::is_directory(status)) return std::nullopt;
      return p;
    }
    if (p == p.parent_path()) break;
  }
  return std::nullopt;
}

std::string quoted(const fs::path& path) { return "\"" + base::utf8_text(path) + "\""; }

const char* const ON_DEFAULTS =
    " Until then the application starts with its default settings, and changes to the settings and to the recent "
    "files are not kept.";

// Why the settings cannot be kept, naming the path, and what to do.
std::string problem_sentence(const fs::path& folder, const std::exception& failure) {
  if (const auto file = file_in_the_way(folder)) {
    const std::string where = *file == folder ? "a file stands where their folder should be (" + quoted(folder) + ")"
                                              : "the file " + quoted(*file) + " stands in the way of their folder (" +
                                                    quoted(folder) + ")";
    return "Your settings cannot be kept: " + where + ". Move or rename that file, then start the application again." +
           ON_DEFAULTS;
  }
  const auto* system = dynamic_cast<const std::system_error*>(&failure);
  const std::optional<std::string> why = system ? base::os_failure_sentence(system->code()) : std::nullopt;
  return "Your settings cannot be kept: their folder " + quoted(folder) + " cannot be made. " +
         why.value_or("Check that place, then start the application again.") + ON_DEFAULTS;
}

}  // namespace

std::string config_dir() { return made(settings_folder_path()); }

SettingsFolder settings_folder() {
  const fs::path folder = settings_folder_path();
  try {
    return {made(folder), std::nullopt};
  } catch (const std::exception& e) {
    return {base::utf8_text(folder), problem_sentence(folder, e)};
  }
}

std::string config_path_in(const std::string& folder) {
  return base::utf8_text(base::native_path(folder) / "config.json");
}

std::string config_path() { return config_path_in(config_dir()); }

std::string app_data_dir() {
  const std::optional<std::string> local = base::environment_text("LOCALAPPDATA");
  const std::string root = (local && !local->empty()) ? *local : platform::home_dir();
  return made(base::native_path(root) / APP_SLUG);
}

std::string updates_dir() { return made(base::native_path(app_data_dir()) / "updates"); }

std::string log_path() { return base::utf8_text(base::native_path(app_data_dir()) / "updater.log"); }

}  // namespace sf9::config
