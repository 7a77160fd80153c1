/*
 * Converts a time to local calendar fields with the reentrant localtime_s.
 */
#include "base/system/local_time.h"

namespace sf9::base {

std::tm local_time(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

}  // namespace sf9::base
