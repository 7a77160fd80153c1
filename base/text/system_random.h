#pragma once
// Bytes from the operating system's random source (getrandom or
// /dev/urandom; BCryptGenRandom on Windows). One implementation per platform.
#include <cstddef>

#include "base/export.h"

namespace sf9::base {

// Fills `out` with `n` bytes; false when the source could not give them all.
SF9_EXPORT bool system_random(void* out, std::size_t n) noexcept;

}  // namespace sf9::base
