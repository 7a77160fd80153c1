/*
 * Stores the window, purges old downloads, then starts check_worker as the background task named
 * "updater-check".
 */
#include "updater/download_folders.h"
#include "updater/release_check.h"
#include "updater/state.h"

namespace sf9::updater {

void init(std::shared_ptr<AppWindow> window) {
  set_app_window(std::move(window));
  purge_old_downloads();
  start_daemon("updater-check", check_worker);
}

}  // namespace sf9::updater
