#pragma once
// Eight bytes of JSON text at a time: whether a word holds nothing a reader
// of JSON strings has to look at byte by byte.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sf9::base::json_scan {

// A mark's place tells its byte by counting from the low end.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

inline std::uint64_t word_at(const void* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether any byte of w is zero (exactly, not just likely).
inline constexpr std::uint64_t zero_byte(std::uint64_t w) { return (w - kOnes) & ~w & kHighs; }

// No control character, quote or backslash among the eight bytes.
inline constexpr bool unescaped(std::uint64_t w) {
  const std::uint64_t below_space = (w - kOnes * 0x20) & ~w & kHighs;
  return (below_space | zero_byte(w ^ (kOnes * '"')) | zero_byte(w ^ (kOnes * '\\'))) == 0;
}

// Nor any byte of a multi-byte character: ASCII that goes as it is.
inline constexpr bool plain(std::uint64_t w) { return (w & kHighs) == 0 && unescaped(w); }

}  // namespace sf9::base::json_scan
