/*
 * Builds the start state the page reads after loading. It is either an open document, with its
 * path, content and from_legacy flag, or the home view, with path and content null and open_home
 * set.
 */
#include "logic/init_state.h"

namespace sf9::logic {

Json init_state_document(Json config, Json recent,
                                           const std::string& path, const std::string& content,
                                           bool from_legacy) {
  Json out = Json::object();
  out["config"] = std::move(config);
  out["recent"] = std::move(recent);
  out["current_file_path"] = path;
  out["current_file_content"] = content;
  out["from_legacy"] = from_legacy;
  return out;
}

Json init_state_home(Json config, Json recent) {
  Json out = Json::object();
  out["config"] = std::move(config);
  out["recent"] = std::move(recent);
  out["current_file_path"] = nullptr;
  out["current_file_content"] = nullptr;
  out["open_home"] = true;
  return out;
}

}  // namespace sf9::logic
