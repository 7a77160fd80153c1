/*
 * Tests for the Base64 functions: RFC 4648 round trips in both alphabets, the split between the
 * two alphabets, the inputs the strict decoder refuses, and the lenient decoder's results against
 * values recorded from Python.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/crypto/base64.h"

namespace sf9::base {
namespace {

// The RFC 4648 vectors, in both alphabets, there and back.
TEST(Base64, Rfc4648VectorsRoundTrip) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    for (auto alphabet : {Base64Alphabet::Standard, Base64Alphabet::UrlSafe}) {
      EXPECT_EQ(base64_encode(c.plain, alphabet), c.encoded);
      EXPECT_EQ(base64_decode(c.encoded, alphabet), std::string(c.plain));
      EXPECT_EQ(base64_decode_lenient(c.encoded), std::string(c.plain));
    }
  }
}

TEST(Base64, AlphabetsDifferOnlyInTwoDigits) {
  // 0xfb 0xff 0xbf packs into the digits 62, 63, 62, 63, the only places where the alphabets
  // differ, so each strict decoder must refuse the other alphabet's spelling.
  const std::string bytes("\xfb\xff\xbf\x3e", 4);
  EXPECT_EQ(base64_encode(bytes), "+/+/Pg==");
  EXPECT_EQ(base64_encode(bytes, Base64Alphabet::UrlSafe), "-_-_Pg==");
  EXPECT_EQ(base64_decode("-_-_Pg=="), std::nullopt);
  EXPECT_EQ(base64_decode("+/+/Pg==", Base64Alphabet::UrlSafe), std::nullopt);
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Every byte value 0 to 255 must round-trip in each alphabet.
  EXPECT_EQ(base64_decode(base64_encode(all)), all);
  EXPECT_EQ(base64_decode(base64_encode(all, Base64Alphabet::UrlSafe), Base64Alphabet::UrlSafe), all);
}

TEST(Base64, StrictDecodingRefusesMalformedText) {
  // Wrong lengths, misplaced or excess "=", a trailing newline, a leading blank and a foreign
  // character; "Zm9=" also leaves nonzero bits in its last digit.
  for (const char* text : {"Zg", "Zg=", "Z", "Zm9vY", "Zg==\n", " Zm9v", "Zm9v!", "=Zm9", "Zg=a", "Z===",
                           "Zh==",  // stray bits in the last character
                           "Zm9=", "Zm9vYg=\n"}) {
    EXPECT_EQ(base64_decode(text), std::nullopt) << text;
  }
}

// Expected values were taken from Python 3.11's base64.urlsafe_b64decode().
TEST(Base64, LenientDecodingMatchesPython) {
  const struct {
    std::string text;
    std::optional<std::string> bytes;  // nullopt: binascii.Error
  } cases[] = {
      {"Zm9vYg==\n", "foob"},
      {"Zm9v\nYmFy", "foobar"},
      {"Zm 9v", "foo"},
      {"Zm9v!", "foo"},
      {"=Zm9v", "foo"},
      {"Zg==Zm9v", "f"},  // a complete padding ends the input
      {"Zm9=v", "fo"},
      {"Zm9v====", "foo"},
      {"Zm==x", "f"},
      {"ab=c=d==", "\x69\xb7"},
      {"Zh==", "f"},  // unused bits are not checked
      {"-_-_", "\xfb\xff\xbf"},
      {"+/+/", "\xfb\xff\xbf"},
      {"-/+_", "\xfb\xff\xbf"},
      {"", ""},
      {"Zg", std::nullopt},
      {"Zg=", std::nullopt},
      {"Z", std::nullopt},
      {"Zm9vY", std::nullopt},
      {"Z===", std::nullopt},
      {"Zm=", std::nullopt},
      {"Zg=Zm9v", std::nullopt},
      {"Z=g=", std::nullopt},
      {"Zm\xc3\xa9", std::nullopt},  // bytes outside ASCII are skipped like any stranger
  };
  for (const auto& c : cases) EXPECT_EQ(base64_decode_lenient(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace sf9::base
