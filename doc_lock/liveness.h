#pragma once
// Whether the process that owns a lock still runs.
#include <cstdint>
#include <string>

#include "doc_lock/owner_pid.h"

namespace sf9::doc_lock {

// This process's id.
std::int64_t current_pid();

// Whether a process with this id runs, as far as the system's process query
// tells. An id of 0 or below is never queried and answers false. An id the
// query cannot take (beyond the system's range) throws std::overflow_error:
// such a lock file is treated as unreadable.
bool _pid_alive(const OwnerPid& pid);

// Whether the running process `pid` is known to be another program than the
// one that wrote a lock at `lock_written` (seconds since 1970): its id was
// given again after that owner ended (a reboot, a long day). The lock file
// keeps only the id, as every version of the application writes it, so the
// process is judged by what the system tells of it, and only when both
// facts agree:
//   - it started after the lock was written (no process writes a lock before
//     it exists), by more than the clocks' granularity; and
//   - it does not run under one of the application's program names (the
//     window, sf9-tool, or this process's own), so a clock that jumped ahead
//     while a window ran never frees that window's document.
// Anything the system will not tell answers false: the lock stands.
// One implementation per platform.
bool runs_another_program(std::int64_t pid, double lock_written);

// _pid_alive, with the identity check above: a lock whose owner's id now
// names another program counts as stale. `lock_path` is the lock file, whose
// time of writing the check needs.
bool owner_runs(const OwnerPid& pid, const std::string& lock_path);

// The system's query for an id above 0; throws std::overflow_error when the
// id does not fit the system's process ids. One implementation per platform.
bool process_exists(std::int64_t pid);

}  // namespace sf9::doc_lock
