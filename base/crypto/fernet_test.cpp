/*
 * Checks Fernet against the published vector and against tokens from a reference implementation,
 * byte for byte through fernet_encrypt_at with a fixed time and IV. Further tests cover the fresh
 * IV and time stamp of fernet_encrypt, the token spellings the lenient decoder accepts, damaged or
 * foreign tokens that must give nullopt, and bad keys or IVs that must throw.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/crypto/base64.h"
#include "base/crypto/fernet.h"

namespace sf9::base {
namespace {

// The published Fernet test vector (generate.json, from the Fernet format's own repository).
constexpr const char* kSecret = "cw_1w061TsT-eiPC2bQ8o_wHnMSafEefCuKzHvmH0y1=";
constexpr const char* kToken =
    "gAAAAAAdwJ6wAAECAwQFBgcICQoLDA0ODy021cpGVWKZ_eEwCGM4BLLF_5CV9dOPmrhuVUPgJobwOz7JcbmrR64jVmpU4IwqDA==";
constexpr std::uint64_t kNow = 499162800;  // 1985-10-26T01:20:00-07:00

// Bytes 0 to 15 in order, the IV the vector uses.
std::string iv_0_to_15() {
  std::string iv;
  for (int i = 0; i < 16; ++i) iv += static_cast<char>(i);
  return iv;
}

TEST(Fernet, PublishedVectorByteForByte) {
  EXPECT_EQ(fernet_encrypt_at(kSecret, "hello", kNow, iv_0_to_15()), kToken);
  EXPECT_EQ(fernet_decrypt(kSecret, kToken), std::string("hello"));
}

// Tokens made by python3-cryptography 38 (Fernet._encrypt_from_parts).
TEST(Fernet, MatchesReferenceForEmptyAndMultiBlockText) {
  EXPECT_EQ(fernet_encrypt_at(kSecret, "", 0, std::string(16, '\0')),
            "gAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAG8fBjZFQ_nFMMy3I3_0HaUj15bWOcQHPKRQwXi7_hGuwzDhmlmOXbG7nfZyigoopw==");
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += static_cast<char>(i);
  EXPECT_EQ(fernet_encrypt_at(kSecret, forty, 1700000000, std::string(16, '\xaa')),
            "gAAAAABlU_EAqqqqqqqqqqqqqqqqqqqqqlU06mUHVWLXzWoPf0YSu2Qca7_QaKAohJ8OOz2nEeN83ir-l7JvB5yX6ryj80-NXvfUAyC"
            "FJ1WApfCj406FyzqyfxOovRrFSAeVRS7kIJ6t");
}

TEST(Fernet, FreshTimeAndIvEveryTime) {
  const std::string a = fernet_encrypt(kSecret, "same text");
  const std::string b = fernet_encrypt(kSecret, "same text");
  // The random IV makes the two tokens differ even within one second.
  EXPECT_NE(a, b);
  EXPECT_EQ(fernet_decrypt(kSecret, a), std::string("same text"));
  EXPECT_EQ(fernet_decrypt(kSecret, b), std::string("same text"));
  // Strict decoding works here because fernet_encrypt writes padded URL-safe text.
  const auto raw = base64_decode(a, Base64Alphabet::UrlSafe);
  ASSERT_TRUE(raw);
  std::uint64_t stamp = 0;
  // Bytes 1 to 8 of the decoded token are the big-endian stamp, which must lie within 5 seconds of
  // now.
  for (int i = 1; i <= 8; ++i) stamp = stamp << 8 | static_cast<unsigned char>((*raw)[i]);
  EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(std::time(nullptr)), 5.0);
}

// What the reference implementation opens, this opens: the two alphabets and
// line breaks (its Base64 decoder skips characters outside the alphabet).
TEST(Fernet, AcceptsTheSpellingsTheReferenceAccepts) {
  std::string standard = kToken;
  // Swaps the URL-safe digits "-" and "_" for the standard "+" and "/".
  for (char& c : standard) c = c == '-' ? '+' : c == '_' ? '/' : c;
  for (const std::string& token : {std::string(kToken) + "\n", std::string(kToken) + "\r\n", standard,
                                   std::string(kToken).insert(20, "\n")}) {
    EXPECT_EQ(fernet_decrypt(kSecret, token), std::string("hello")) << token;
  }
}

TEST(Fernet, RefusesDamagedTokens) {
  std::string flipped_mac = kToken;
  // A character near the end lies inside the MAC's encoding.
  flipped_mac[flipped_mac.size() - 4] = flipped_mac[flipped_mac.size() - 4] == 'A' ? 'B' : 'A';
  std::string flipped_text = kToken;
  // Character 40 encodes bits of byte 30, past the 25-byte header and inside the 16-byte
  // ciphertext of "hello".
  flipped_text[40] = flipped_text[40] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string token;
  } cases[] = {
      {"empty", ""},
      {"not whole Base64 groups", "gAAAAAAdwJ6wAAECAwQFBgcICQoLDA0ODy021cpGVWKZ_"},
      {"too short", "gAAAAAAd"},
      {"version byte only", "gA=="},
      {"padding cut", std::string(kToken).substr(0, std::string(kToken).size() - 2)},
      {"mac changed", flipped_mac},
      {"ciphertext changed", flipped_text},
      {"under another key", fernet_encrypt("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "hello")},
      // The rest carry a valid mac under the test key (made with python3-cryptography's primitives).
      {"version 0x81",
       "gQAAAAAdwJ6wAAECAwQFBgcICQoLDA0ODy021cpGVWKZ_eEwCGM4BLKY7covSkDHw9ma-418Z5yfJ0bAi-R_TUVpW6VSXlO8JA=="},
      {"ciphertext not whole blocks",
       "gAAAAAAdwJ6wAAECAwQFBgcICQoLDA0ODy021cpGVWKZ_eEwCGM4BMeTZDT7Rwa9JDJ2Oji9qpn0b4Yy5GwlkJZVdqiFG-Ul"},
      {"padding byte zero",
       "gAAAAAAdwJ6wAAECAwQFBgcICQoLDA0OD2F9vXhtlSApygZSE6tCiEr9O1HNXyJ6R2JN-YOFda154vQK8EU_SjbCdv3dSKrwzw=="},
      {"padding bytes differ",
       "gAAAAAAdwJ6wAAECAwQFBgcICQoLDA0OD3sWAztcF8SQBLwUYw6yU8esBRcAKtZrUNLWm4kmfQt384S0WP46j38H_ulFpDaYZg=="},
      {"no ciphertext", "gAAAAAAdwJ6wAAECAwQFBgcICQoLDA0OD2IXeW0FYyXiuAJk_zX-E-FTBOpoVs4HED35KbDYabN0"},
  };
  for (const auto& c : cases) EXPECT_EQ(fernet_decrypt(kSecret, c.token), std::nullopt) << c.what;
}

TEST(Fernet, MalformedKeyIsTheCallersError) {
  // Each key fails in Keys, as Base64 that ends inside a group or as a length other than 32 bytes,
  // so both calls throw before any token is read.
  for (const char* key : {"", "short", "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e", "AAAA"}) {
    EXPECT_THROW(fernet_encrypt(key, "x"), std::invalid_argument) << key;
    EXPECT_THROW(fernet_decrypt(key, kToken), std::invalid_argument) << key;
  }
  // The IV length is checked before the key is read, so a good key with a short IV still throws
  // std::invalid_argument.
  EXPECT_THROW(fernet_encrypt_at(kSecret, "x", 0, "short iv"), std::invalid_argument);
}

}  // namespace
}  // namespace sf9::base
