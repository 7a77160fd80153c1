#pragma once
// The application window as the updater sees it: the page's scripts, the
// quiet close for an install, and the window's destroy.
#include <memory>

#include "logic/closing.h"
#include "logic/toolkit.h"
#include "updater/updater.h"

namespace sf9::logic {

// Holds the window weakly: the updater never keeps a closed window alive, and
// a push to a closed window fails like any other push. The quiet close sets
// `flags` (the process's flags in the application).
std::shared_ptr<updater::AppWindow> updater_window(std::weak_ptr<Window> window, ClosingFlags& flags);

}  // namespace sf9::logic
