#pragma once
#include <filesystem>

namespace sf9::card_render {

// The folder that holds the renderer's own library file (platform code).
std::filesystem::path library_dir();

}  // namespace sf9::card_render
