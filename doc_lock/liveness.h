#pragma once
// Whether the process that owns a lock still runs.
#include <cstdint>

#include "doc_lock/owner_pid.h"

namespace sf9::doc_lock {

// This process's id.
std::int64_t current_pid();

// Whether a process with this id runs, as far as the system's process query
// tells. An id of 0 or below is never queried and answers false. An id the
// query cannot take (beyond the system's range) throws std::overflow_error:
// such a lock file is treated as unreadable.
bool _pid_alive(const OwnerPid& pid);

// The system's query for an id above 0; throws std::overflow_error when the
// id does not fit the system's process ids. One implementation per platform.
bool process_exists(std::int64_t pid);

}  // namespace sf9::doc_lock
