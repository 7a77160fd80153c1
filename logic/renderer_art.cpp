#include "logic/renderer_art.h"

#include <stdexcept>

namespace sf9::logic {

// The renderer's library is not loaded by this build yet: there is no art.
std::string renderer_art(const std::string&) {
  throw std::runtime_error("the report card renderer is not loaded in this build");
}

}  // namespace sf9::logic
