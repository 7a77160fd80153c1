#pragma once
// The run entry with its services given, so tests run it on the fake toolkit.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/api.h"
#include "logic/closing.h"
#include "logic/process_hooks.h"
#include "logic/resources.h"
#include "logic/toolkit.h"
#include "updater/updater.h"

namespace sf9::logic {

struct RunServices {
  Toolkit& toolkit;
  const CoreResources& resources;
  ClosingFlags& flags;
  ProcessHooks hooks;
  // Runs after every page load with the window (updater::init in the
  // application); none starts nothing, so tests never reach the network.
  std::function<void(std::shared_ptr<updater::AppWindow>)> start_updater;
};

// run_app on these services; answers the Api it made, which the window's
// bridge keeps alive.
std::shared_ptr<Api> run_app_with(const RunServices& services, const std::vector<std::string>& args);

// Step 2 of the run: the document named on the command line, locked and read
// before any window exists, with a message box for each refusal.
void open_command_line_document(Api& api, Toolkit& toolkit, const std::vector<std::string>& args);

}  // namespace sf9::logic
