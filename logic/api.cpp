#include "logic/api.h"

#include <stdexcept>

#include "base/system/log.h"
#include "config/config.h"

namespace sf9::logic {

Api::Api(Toolkit& toolkit, const CoreResources& resources, ProcessHooks hooks)
    : toolkit_(toolkit), resources_(resources), hooks_(std::move(hooks)) {
  // A settings folder that cannot be made (a file in its way, a folder that
  // may not be written) never stops the start: the window runs on the default
  // settings, and the page tells the teacher why they are not kept.
  config::SettingsFolder folder = config::settings_folder();
  config_dir_ = folder.path;
  config_path_ = config::config_path_in(folder.path);
  settings_problem_ = std::move(folder.problem);
  if (settings_problem_) {
    base::log::Logger("sf9").warning("the settings cannot be kept: " + *settings_problem_);
    return;
  }
  ensure_config();
}

void Api::set_init_document(std::optional<std::string> path, std::optional<doc_lock::DocumentKey> key,
                            std::optional<std::string> content, bool from_legacy) {
  init_file_path_ = std::move(path);
  init_file_key_ = std::move(key);
  init_file_content_ = std::move(content);
  init_from_legacy_ = from_legacy;
}

std::optional<Api::WindowDocument> Api::window_document() const {
  std::lock_guard lock(document_mutex_);
  return window_document_;
}

std::optional<std::string> Api::window_document_path() const {
  std::lock_guard lock(document_mutex_);
  if (!window_document_) return std::nullopt;
  return window_document_->path;
}

void Api::set_window_document(std::optional<WindowDocument> document) {
  std::lock_guard lock(document_mutex_);
  window_document_ = std::move(document);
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
