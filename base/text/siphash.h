#pragma once
// SipHash (Aumasson and Bernstein), a keyed hash of short inputs: whoever
// lacks the 128-bit key cannot tell which inputs share a value. The rounds
// are template arguments: tables use the faster SipHash-1-3 (as Rust's and
// Python's do), and the published test vectors are SipHash-2-4's.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sf9::base {

struct SipKey {
  std::uint64_t k0 = 0;  // the key's first eight bytes, little-endian
  std::uint64_t k1 = 0;
};

template <int CompressionRounds, int FinalRounds>
class SipHash {
 public:
  // The hash of `bytes`.
  static std::uint64_t of(SipKey key, std::string_view bytes) {
    SipHash h(key);
    const std::size_t whole = bytes.size() & ~std::size_t{7};
    for (std::size_t i = 0; i < whole; i += 8) h.compress(load(bytes.data() + i, 8));
    return h.finish((static_cast<std::uint64_t>(bytes.size()) << 56) | load(bytes.data() + whole, bytes.size() - whole));
  }

  // The hash of the eight little-endian bytes of `word`, without laying them out.
  static std::uint64_t of_word(SipKey key, std::uint64_t word) {
    SipHash h(key);
    h.compress(word);
    return h.finish(std::uint64_t{8} << 56);
  }

 private:
  explicit SipHash(SipKey key)
      : v0_(key.k0 ^ 0x736f6d6570736575ull),
        v1_(key.k1 ^ 0x646f72616e646f6dull),
        v2_(key.k0 ^ 0x6c7967656e657261ull),
        v3_(key.k1 ^ 0x7465646279746573ull) {}

  static std::uint64_t load(const char* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
  }
  static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

  void round() {
    v0_ += v1_, v1_ = rotl(v1_, 13), v1_ ^= v0_, v0_ = rotl(v0_, 32);
    v2_ += v3_, v3_ = rotl(v3_, 16), v3_ ^= v2_;
    v0_ += v3_, v3_ = rotl(v3_, 21), v3_ ^= v0_;
    v2_ += v1_, v1_ = rotl(v1_, 17), v1_ ^= v2_, v2_ = rotl(v2_, 32);
  }
  void compress(std::uint64_t m) {
    v3_ ^= m;
    for (int i = 0; i < CompressionRounds; ++i) round();
    v0_ ^= m;
  }
  std::uint64_t finish(std::uint64_t last) {
    compress(last);
    v2_ ^= 0xff;
    for (int i = 0; i < FinalRounds; ++i) round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

  std::uint64_t v0_, v1_, v2_, v3_;
};

}  // namespace sf9::base
