#include "logic/doc_paths.h"

namespace sf9::logic {

// Every path of bytes names a place here.
std::optional<std::string> refused_system_path(const std::string&) { return std::nullopt; }

}  // namespace sf9::logic
