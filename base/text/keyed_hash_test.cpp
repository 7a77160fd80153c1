#include "base/text/keyed_hash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/text/siphash.h"
#include "base/text/system_random.h"

namespace sf9::base {
namespace {

std::string bytes_up_to(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// SipHash-2-4's published vectors (the key 00 01 .. 0f, the message 00 01 ..
// of each length), and SipHash-1-3 under the zero key as Python's hash() of
// bytes gives it with PYTHONHASHSEED=0.
TEST(SipHash, KnownAnswers) {
  const SipKey reference{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  const struct {
    int length;
    std::uint64_t want;
  } reference_vectors[] = {
      {0, 0x726fdb47dd0e0e31ull}, {1, 0x74f839c593dc67fdull}, {2, 0x0d6c8009d9a94f5aull},
      {3, 0x85676696d7fb7e2dull}, {4, 0xcf2794e0277187b7ull}, {15, 0xa129ca6149be45e5ull},
  };
  for (const auto& v : reference_vectors)
    EXPECT_EQ((SipHash<2, 4>::of(reference, bytes_up_to(v.length))), v.want) << v.length << " bytes";

  const struct {
    std::string bytes;
    std::uint64_t want;
  } python_vectors[] = {
      {"a", 0x407448d2b89b1813ull},
      {"abcdefgh", 0x3f7b849c0b8e35eaull},
      {"The quick brown fox jumps over the lazy dog", 0x8df676d3d00c451eull},
      {bytes_up_to(15), 0xf30eb725bb91c9eaull},
  };
  for (const auto& v : python_vectors) EXPECT_EQ((SipHash<1, 3>::of(SipKey{}, v.bytes)), v.want) << v.bytes;
}

// A whole number hashes as its eight little-endian bytes would.
TEST(SipHash, WordIsItsEightBytes) {
  const SipKey key{0x0123456789abcdefull, 0xfedcba9876543210ull};
  for (const std::uint64_t word : {0ull, 1ull, 0x0807060504030201ull, ~0ull}) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(word >> (8 * i));
    EXPECT_EQ((SipHash<1, 3>::of_word(key, word)), (SipHash<1, 3>::of(key, bytes))) << word;
  }
}

// The system's source answers, and never the same sixteen bytes twice.
TEST(KeyedHash, SecretsComeFromTheSystemsRandomSource) {
  std::array<unsigned char, 16> first{}, second{};
  ASSERT_TRUE(system_random(first.data(), first.size()));
  ASSERT_TRUE(system_random(second.data(), second.size()));
  EXPECT_NE(first, second);
  EXPECT_NE(first, (std::array<unsigned char, 16>{}));
}

// One process draws its secret once: a key keeps its hash, text and numbers alike.
TEST(KeyedHash, SameKeySameHashWithinAProcess) {
  EXPECT_EQ(keyed_hash(std::string_view("section")), keyed_hash(std::string("section")));
  EXPECT_NE(keyed_hash(std::string_view("section")), keyed_hash(std::string_view("sectioN")));
  EXPECT_EQ(keyed_hash(std::uint64_t{42}), KeyedHash{}(std::uint64_t{42}));
  EXPECT_NE(keyed_hash(std::uint64_t{42}), std::uint64_t{42});
}

}  // namespace
}  // namespace sf9::base
