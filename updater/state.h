#pragma once
// The update state record, its lock, the pending offer and the pushes to the
// page. The lock is held only to copy, read or merge; logging, pushes,
// settings, network and files run outside it.
#include <functional>
#include <memory>
#include <string>

#include "updater/updater.h"

namespace sf9::updater {

extern const char* const STATUS_IDLE;

// Merges `fields` (keys of the record only) into the record under the lock,
// then pushes the whole record from the calling thread.
void set_state(const Json& fields);
// One field of the record, read under the lock.
Json state_field(const char* key);

// The installer asset of the last offer while the status is `status`, else
// null; read in one hold of the lock.
Json pending_asset_when(const char* status);
void store_pending(const Json& asset);

// The window handed to the last init(), or nullptr.
std::shared_ptr<AppWindow> app_window();
void set_app_window(std::shared_ptr<AppWindow> window);

// The record's JSON text as pushed: ASCII only.
std::string push_script(const Json& state);

// Starts `work` on a daemon thread with a name of at most 15 bytes; throws
// std::system_error when the thread cannot be started.
void start_daemon(const char* name, std::function<void()> work);

// Worker threads still running (tests wait for them).
int running_workers();

}  // namespace sf9::updater
