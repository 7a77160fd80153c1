#pragma once
// Finding and opening the application core beside the launcher.
#include <string>

#include "logic/logic_c.h"

namespace sf9::launcher {

struct CoreEntry {
  sf9_logic_load_fn load = nullptr;
  sf9_logic_run_app_fn run_app = nullptr;
};

// Opens the core's library from the launcher's own folder; on failure answers
// an entry without functions and says why in `error`.
CoreEntry open_core(std::string& error);

}  // namespace sf9::launcher
