#pragma once
// Calendar time in the machine's time zone; one implementation per platform.
#include <ctime>

namespace sf9::base {

std::tm local_time(std::time_t when);

}  // namespace sf9::base
