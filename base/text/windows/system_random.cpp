/*
 * Fills a buffer with bytes from the system's preferred generator, in pieces of at most 2^30 bytes
 * so each fits a ULONG. Returns false as soon as any call fails.
 */
#include "base/text/system_random.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>

namespace sf9::base {

bool system_random(void* out, std::size_t n) noexcept {
  auto* bytes = static_cast<unsigned char*>(out);
  while (n > 0) {
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(n, 1u << 30));
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return false;
    bytes += piece;
    n -= piece;
  }
  return true;
}

}  // namespace sf9::base
