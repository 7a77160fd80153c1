#pragma once
// The updater: the release check, the installer download and the quit for an
// install. Only the start at each page load exists so far.
#include <memory>

#include "base/export.h"
#include "logic/toolkit.h"

namespace sf9::updater {

// Called at every page load with the application window.
SF9_EXPORT void init(std::shared_ptr<logic::Window> window);

}  // namespace sf9::updater
