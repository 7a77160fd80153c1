#pragma once
// The application core: loading, the run entry and the ways out of the
// application. The launcher reaches it through the C face of logic_c.h.
#include <string>
#include <vector>

#include "base/export.h"
#include "logic/resources.h"

namespace sf9::logic {

// Loads the core once: the process log, the page and the splash. Throws when
// the page file cannot be read; a later call answers the first load's result.
SF9_EXPORT const CoreResources& load();

// Runs the application: the bridge object, the document named by args[0]
// (the first argument after the program's name), the window and the event
// loop. Returns when the window is gone. Needs load() first.
SF9_EXPORT void run_app(const std::vector<std::string>& args);

// The updater is closing the window for an install: the next close passes
// without the exit question.
SF9_EXPORT void allow_close_without_prompt();

}  // namespace sf9::logic
