#include "base/text/keyed_hash.h"

#include <chrono>
#include <cstdint>

#include "base/text/siphash.h"
#include "base/text/system_random.h"

namespace sf9::base {
namespace {

using Hash = SipHash<1, 3>;

SipKey draw_secret() {
  SipKey key;
  if (system_random(&key, sizeof key)) return key;
  // No random source answered (a sandbox without /dev, a very old kernel):
  // the clocks and where the system placed this process's code and stack
  // still differ from one run to the next, and a map keyed by them still
  // works. Better than refusing to read a map at all.
  int on_stack = 0;
  const auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const auto steady = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  key.k0 ^= Hash::of_word({now, reinterpret_cast<std::uintptr_t>(&on_stack)}, steady);
  key.k1 ^= Hash::of_word({steady, reinterpret_cast<std::uintptr_t>(&draw_secret)}, now);
  return key;
}

// Drawn on first use; a function's static is made once even when threads
// race to it.
const SipKey& secret() {
  static const SipKey key = draw_secret();
  return key;
}

}  // namespace

std::uint64_t keyed_hash(std::string_view bytes) noexcept { return Hash::of(secret(), bytes); }

std::uint64_t keyed_hash(std::uint64_t value) noexcept { return Hash::of_word(secret(), value); }

}  // namespace sf9::base
