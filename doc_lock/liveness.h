#pragma once
// Whether the owner that a lock file names still holds it. The rule is
// written once, in liveness.cpp; each platform's file only tells what its
// system knows of a process and of this computer.
#include <cstdint>
#include <optional>
#include <string>

#include "doc_lock/owner_pid.h"

namespace sf9::doc_lock {

// ---- Facts, one implementation per platform ----

// This process's id.
std::int64_t current_pid();

// The system's query for an id above 0; throws std::overflow_error when the
// id does not fit the system's process ids.
bool process_exists(std::int64_t pid);

// When the process started, in seconds since 1970; nothing when the system
// will not tell.
std::optional<double> process_started(std::int64_t pid);

// The name the process runs under, in the form the application's own names
// are compared in ("parvela-sf9", "sf9-tool"): the system's short name on
// POSIX, the program file's name in lower case without ".exe" on Windows.
// Nothing when the system will not tell.
std::optional<std::string> program_name(std::int64_t pid);

// This computer's name as the system gives it; nothing when it will not.
std::optional<std::string> computer_name();

// ---- The rule ----

// Whether a process with this id runs, as far as the system's process query
// tells. An id of 0 or below is never queried and answers false. An id the
// query cannot take (beyond the system's range) throws std::overflow_error:
// such a lock file is treated as unreadable.
bool _pid_alive(const OwnerPid& pid);

// The name this process writes into its locks (valid UTF-8), read once.
const std::optional<std::string>& this_computer();

// Whether a lock names a computer other than this one (when this computer's
// name is unknown, any named computer counts as another).
bool names_another_computer(const LockOwner& owner);

// Whether a lock is this process's: its id, on this computer or on none named.
// Asks the system nothing.
bool is_ours(const LockOwner& owner);

// Who holds a lock, by what its file says:
//   Ours      - this process (its id, and this computer or none named);
//   Elsewhere - another computer: its processes are not this one's to judge,
//               so the lock stands (also when this computer's name is unknown);
//   Running   - a running process of this computer;
//   Reused    - the id now names another program (see below): stale;
//   Gone      - no process has the id: stale.
// A lock without "host" (earlier versions) is judged by this computer's processes.
// Throws what _pid_alive throws.
enum class Holder { Ours, Elsewhere, Running, Reused, Gone };
Holder holder_of(const LockOwner& owner, const std::string& lock_path);

// Whether the running process `pid` is known to be another program than the
// one that wrote a lock at `lock_written` (seconds since 1970): its id was
// given again after that owner ended (a reboot, a long day). The lock file
// keeps only the id, so the process is judged by what the system tells of it,
// and only when both facts agree:
//   - it started after the lock was written (no process writes a lock before
//     it exists), by more than the clocks' granularity; and
//   - it does not run under one of the application's program names (the
//     window, sf9-tool, or this process's own), so a clock that jumped ahead
//     while a window ran never frees that window's document.
// Anything the system will not tell answers false: the lock stands.
bool runs_another_program(std::int64_t pid, double lock_written);

}  // namespace sf9::doc_lock
