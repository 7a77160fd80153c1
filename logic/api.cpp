#include "logic/api.h"

#include <stdexcept>

#include "config/config.h"

namespace sf9::logic {

Api::Api(Toolkit& toolkit, const CoreResources& resources, ProcessHooks hooks)
    : toolkit_(toolkit), resources_(resources), hooks_(std::move(hooks)) {
  config_dir = config::config_dir();
  config_path = config::config_path();
  ensure_config();
  init_file_path.reset();
  init_file_content.reset();
  init_from_legacy = false;
}

std::optional<std::string> Api::current_locked_path() const {
  std::lock_guard lock(document_mutex_);
  return _current_locked_path;
}

void Api::set_current_locked_path(std::optional<std::string> path) {
  std::lock_guard lock(document_mutex_);
  _current_locked_path = std::move(path);
}

std::unique_lock<std::recursive_mutex> Api::lock_document() const {
  return std::unique_lock<std::recursive_mutex>(document_mutex_);
}

std::unique_lock<std::recursive_mutex> Api::lock_settings() const { return config::lock_settings(); }

std::shared_ptr<Window> Api::app_window() const {
  const auto open = toolkit_.windows();
  if (open.empty()) throw std::runtime_error("no window is open");
  return open.front();
}

}  // namespace sf9::logic
