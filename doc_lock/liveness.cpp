#include "doc_lock/liveness.h"

#include <stdexcept>

#include "base/system/files.h"

namespace sf9::doc_lock {

bool _pid_alive(const OwnerPid& pid) {
  // 0 and negative ids name process groups to kill(): never ask about them.
  if (!pid.positive()) return false;
  const auto value = pid.value();
  if (!value) throw std::overflow_error("pid " + pid.decimal() + " is greater than the system's largest process id");
  return process_exists(*value);
}

bool owner_runs(const OwnerPid& pid, const std::string& lock_path) {
  if (!_pid_alive(pid)) return false;
  const auto facts = base::file_facts(lock_path);
  if (!facts) return true;
  return !runs_another_program(*pid.value(), facts->modified);
}

}  // namespace sf9::doc_lock
