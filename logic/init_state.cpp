#include "logic/init_state.h"

namespace sf9::logic {

nlohmann::ordered_json init_state_document(nlohmann::ordered_json config, nlohmann::ordered_json recent,
                                           const std::string& path, const std::string& content,
                                           bool from_legacy) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["config"] = std::move(config);
  out["recent"] = std::move(recent);
  out["current_file_path"] = path;
  out["current_file_content"] = content;
  out["from_legacy"] = from_legacy;
  return out;
}

nlohmann::ordered_json init_state_home(nlohmann::ordered_json config, nlohmann::ordered_json recent) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["config"] = std::move(config);
  out["recent"] = std::move(recent);
  out["current_file_path"] = nullptr;
  out["current_file_content"] = nullptr;
  out["open_home"] = true;
  return out;
}

}  // namespace sf9::logic
