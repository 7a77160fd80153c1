#include "doc_lock/liveness.h"

#include <stdexcept>

namespace sf9::doc_lock {

bool _pid_alive(const OwnerPid& pid) {
  // 0 and negative ids name process groups to kill(): never ask about them.
  if (!pid.positive()) return false;
  const auto value = pid.value();
  if (!value) throw std::overflow_error("pid " + pid.decimal() + " is greater than the system's largest process id");
  return process_exists(*value);
}

}  // namespace sf9::doc_lock
