#pragma once
// The two forms of the start state the page asks for after it has loaded.
#include <string>

#include "logic/json.h"

namespace sf9::logic {

// config, recent, current_file_path, current_file_content, from_legacy.
Json init_state_document(Json config,
                                                      Json recent,
                                                      const std::string& path, const std::string& content,
                                                      bool from_legacy);

// config, recent, current_file_path (null), current_file_content (null), open_home (true).
Json init_state_home(Json config, Json recent);

}  // namespace sf9::logic
