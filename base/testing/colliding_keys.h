#pragma once
// Tests: keys that all share one std::hash value, made as someone flooding a
// table would make them. libstdc++ hashes text with a fixed seed by a
// multiply-and-shift function each of whose steps can be undone, so for a
// 16-byte key whose first eight bytes are chosen freely the last eight that
// bring the hash to a chosen value can be worked out. Those that come out as
// ASCII (control characters included, which JSON writes escaped) are kept:
// one in some 270, where printable ones alone would be one in 2,800.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sf9::base::testing {

namespace colliding_detail {

inline constexpr std::uint64_t kMul = 0xc6a4a7935bd1e995ull;
inline constexpr std::uint64_t kSeed = 0xc70f6907ull;

// kMul's inverse modulo 2^64, by Newton's iteration.
constexpr std::uint64_t inverse_of_mul() {
  std::uint64_t x = kMul;
  for (int i = 0; i < 6; ++i) x *= 2 - kMul * x;
  return x;
}
inline constexpr std::uint64_t kMulInverse = inverse_of_mul();
static_assert(kMul * kMulInverse == 1);

// x ^ (x >> 47) undoes itself: the shifted bits never reach the shifted ones.
constexpr std::uint64_t shift_mix(std::uint64_t x) { return x ^ (x >> 47); }
// What one 8-byte word puts into the state, and the word that puts in `mixed`.
constexpr std::uint64_t mix(std::uint64_t word) { return shift_mix(word * kMul) * kMul; }
constexpr std::uint64_t unmix(std::uint64_t mixed) { return shift_mix(mixed * kMulInverse) * kMulInverse; }

}  // namespace colliding_detail

// `n` different 16-byte ASCII keys without NUL that all share one
// std::hash<std::string_view> value; empty where std::hash is not the
// function these were worked out for (another standard library), as the
// keys are checked against std::hash itself.
inline std::vector<std::string> keys_sharing_std_hash(std::size_t n) {
  using namespace colliding_detail;
  if (sizeof(std::size_t) != 8) return {};
  constexpr std::uint64_t kLength = 16;
  const std::uint64_t start = kSeed ^ (kLength * kMul);
  const std::uint64_t wanted = 0x5f1e7ab1e5eedull;  // the state after both words; any value serves
  const std::uint64_t before_last = wanted * kMulInverse;
  std::vector<std::string> keys;
  keys.reserve(n);
  std::string key(16, ' ');
  for (std::uint64_t count = 0; keys.size() < n; ++count) {
    // The first word: the count in base 64, one printable character a digit.
    std::uint64_t first = 0;
    for (std::size_t i = 0; i < 8; ++i) first |= (0x30 + ((count >> (6 * i)) & 63)) << (8 * i);
    const std::uint64_t last = unmix(((start ^ mix(first)) * kMul) ^ before_last);
    const bool ascii = (last & 0x8080808080808080ull) == 0;
    const bool has_nul = ((last - 0x0101010101010101ull) & ~last & 0x8080808080808080ull) != 0;
    if (!ascii || has_nul) continue;
    for (std::size_t i = 0; i < 8; ++i) {
      key[i] = static_cast<char>(first >> (8 * i));
      key[8 + i] = static_cast<char>(last >> (8 * i));
    }
    keys.push_back(key);
  }
  const std::size_t shared = std::hash<std::string_view>{}(keys.front());
  for (const std::string& k : keys)
    if (std::hash<std::string_view>{}(k) != shared) return {};
  return keys;
}

// `n` different 16-byte keys with nothing in common, to measure the crafted
// ones against.
inline std::vector<std::string> ordinary_keys(std::size_t n) {
  std::vector<std::string> keys;
  keys.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string key = "ordinary-" + std::to_string(i);
    key.resize(16, '.');
    keys.push_back(std::move(key));
  }
  return keys;
}

// ASCII `text` as a JSON string, quoted and escaped.
inline std::string json_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      out += "\\u00";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    } else {
      out += ch;
    }
  }
  return out + '"';
}

}  // namespace sf9::base::testing
