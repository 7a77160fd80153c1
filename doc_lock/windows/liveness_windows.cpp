#include <windows.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "doc_lock/liveness.h"

namespace sf9::doc_lock {

std::int64_t current_pid() { return static_cast<std::int64_t>(::GetCurrentProcessId()); }

bool process_exists(std::int64_t pid) {
  if (pid > static_cast<std::int64_t>((std::numeric_limits<DWORD>::max)()))
    throw std::overflow_error("pid " + std::to_string(pid) + " is greater than the system's largest process id");
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process != nullptr) {
    ::CloseHandle(process);
    return true;
  }
  // A process that runs under another account (or elevated) refuses the
  // handle but exists: its lock stands, as with EPERM elsewhere.
  return ::GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace sf9::doc_lock
