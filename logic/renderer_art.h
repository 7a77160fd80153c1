#pragma once
// Built-in art of the report card renderer, reached through the renderer's
// library, which the core loads on first use.
#include <string>

namespace sf9::logic {

// The image as a data URI, or "" for a name the renderer does not know.
// Throws when the renderer cannot be loaded.
std::string renderer_art(const std::string& name);

}  // namespace sf9::logic
