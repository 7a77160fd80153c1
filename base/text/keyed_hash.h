#pragma once
// The hash for tables whose keys come from outside (a document, a bridge
// line, a payload, a workbook). std::hash is a fixed function (libstdc++'s
// for text has a fixed seed; for whole numbers it is the number itself), so
// keys that all land in one place can be computed and a table of them costs
// time in the square of its size. This one is SipHash keyed by a secret drawn
// from the system's random source once in each process: without the secret
// no key's place can be foretold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

SF9_EXPORT std::uint64_t keyed_hash(std::string_view bytes) noexcept;
SF9_EXPORT std::uint64_t keyed_hash(std::uint64_t value) noexcept;

// The hasher of std::unordered_map and std::unordered_set. Transparent: with
// std::equal_to<> a table of std::string is searched by a string_view.
struct KeyedHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view bytes) const noexcept { return static_cast<std::size_t>(keyed_hash(bytes)); }
  std::size_t operator()(std::uint64_t value) const noexcept { return static_cast<std::size_t>(keyed_hash(value)); }
};

}  // namespace sf9::base
