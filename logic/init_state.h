#pragma once
// The two forms of the start state the page asks for after it has loaded.
#include <string>

#include <nlohmann/json.hpp>

#include "base/export.h"

namespace sf9::logic {

// config, recent, current_file_path, current_file_content, from_legacy.
SF9_EXPORT nlohmann::ordered_json init_state_document(nlohmann::ordered_json config,
                                                      nlohmann::ordered_json recent,
                                                      const std::string& path, const std::string& content,
                                                      bool from_legacy);

// config, recent, current_file_path (null), current_file_content (null), open_home (true).
SF9_EXPORT nlohmann::ordered_json init_state_home(nlohmann::ordered_json config, nlohmann::ordered_json recent);

}  // namespace sf9::logic
