#pragma once
// The updater: after every page load it asks the release service for the
// latest release, offers a newer one that carries an installer for this
// platform and a checksum file, downloads the installer with its progress
// shown in the page, keeps it only when its SHA-256 digest matches, starts it
// and closes the application.
//
// Every change of the update state is pushed to the page by running
// "window.ParvelaUpdater && window.ParvelaUpdater.onState(<state>)" in the
// window. The window's loaded event fires once, for the splash, which then
// replaces itself with the real page: the first check's pushes reach no page
// that listens. The page therefore asks get_update_state() when it starts and
// takes the pushes from then on.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base/export.h"

namespace sf9::updater {

using Json = nlohmann::ordered_json;

// The little the updater needs of the application window and the core. Each
// method may be called from any thread; a failure is thrown.
class SF9_EXPORT AppWindow {
 public:
  virtual ~AppWindow() = default;
  // Runs a script in the page; its result is not used.
  virtual void run_script(const std::string& script) = 0;
  // Lets the next close of the window pass without the exit question.
  virtual void allow_close_without_prompt() = 0;
  // Closes the window.
  virtual void destroy() = 0;
};

// Called after every page load: keeps the window for the pushes, deletes the
// download folders of earlier runs (never one a download is writing to) and
// starts one release check on its own thread. Throws when the download
// folder cannot be made or the thread cannot be started.
SF9_EXPORT void init(std::shared_ptr<AppWindow> window);

// The five requests the page relays through the bridge. The state is a copy of
// the record: status, current_version, latest_version, asset_name,
// installer_path, bytes_received, bytes_total, error. The others answer
// {"ok": true} or {"ok": false, "error": <sentence>}.
SF9_EXPORT Json get_update_state();
SF9_EXPORT Json start_download();
SF9_EXPORT Json skip_version();
SF9_EXPORT Json open_installer();
SF9_EXPORT Json dismiss_update();

}  // namespace sf9::updater
