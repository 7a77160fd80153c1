#include <gtest/gtest.h>

#include <string>

#include "base/text/pytext.h"
#include "base/text/text_scan.h"
#include "base/text/utf8.h"

namespace sf9::base {
namespace {

TEST(PyFloatStr, MatchesPythonRepr) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {30.0, "30.0"},       {0.1, "0.1"},           {-0.0, "-0.0"},       {1e16, "1e+16"},
      {1.5e-5, "1.5e-05"},  {0.0001, "0.0001"},     {123456789012345.6, "123456789012345.6"},
      {9999999999999998.0, "9999999999999998.0"},   {1e22, "1e+22"},      {2.5, "2.5"},
      {1.0 / 3, "0.3333333333333333"},              {-1234.5, "-1234.5"}, {5e-324, "5e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(py_float_str(c.value), c.text) << c.text;
}

TEST(PyStrip, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(py_strip("  a b \t\n"), "a b");
  EXPECT_EQ(py_strip("\xC2\xA0x\xE3\x80\x80"), "x");           // no-break space, ideographic space
  EXPECT_EQ(py_strip("\xE2\x80\x8Bx\xE2\x80\x8B"), "\xE2\x80\x8Bx\xE2\x80\x8B");  // zero-width space stays
  EXPECT_EQ(py_strip("\x1Fx\x1C"), "x");
  EXPECT_EQ(py_strip(""), "");
}

TEST(PyRepr, QuotesLikePython) {
  EXPECT_EQ(py_repr("abc"), "'abc'");
  EXPECT_EQ(py_repr("it's"), "\"it's\"");
  EXPECT_EQ(py_repr("a'b\"c"), "'a\\'b\"c'");
  EXPECT_EQ(py_repr("C:\\x\n"), "'C:\\\\x\\n'");
  EXPECT_EQ(py_repr("\x01"), "'\\x01'");
  EXPECT_EQ(py_repr("\xC3\xB1"), "'\xC3\xB1'");
  EXPECT_EQ(py_repr("\xF0\x9F\x98\x80"), "'\xF0\x9F\x98\x80'");  // an emoji is printable
  EXPECT_EQ(py_repr("\xC2\xAD"), "'\\xad'");                      // soft hyphen: a format character
  EXPECT_EQ(py_repr("\xCD\xB8"), "'\\u0378'");                    // unassigned
  EXPECT_EQ(py_repr("\xD8\x80"), "'\\u0600'");                    // Arabic number sign: a format character
  EXPECT_EQ(py_repr("\xF3\xA0\x80\x81"), "'\\U000e0001'");      // language tag: a format character
  EXPECT_EQ(py_repr("\xF3\xB0\x80\x80"), "'\\U000f0000'");      // private use beyond the first plane
}

TEST(PyLower, LowersUnicode) {
  EXPECT_EQ(py_lower("OldEnglish"), "oldenglish");
  EXPECT_EQ(py_lower("\xC3\x91"), "\xC3\xB1");  // Ñ
  EXPECT_EQ(py_lower("\xD0\x96"), "\xD0\xB6");  // Ж
  EXPECT_EQ(py_lower("\xC4\xB0X"), "i\xCC\x87x");  // İ becomes two characters
}

TEST(Utf8, RefusesMalformedSequences) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xB1 \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xFF"})
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
}

// Each edge of strict UTF-8, read by the scanner and by utf8.h alike: a
// character where one is, else one byte on its own.
TEST(Utf8, DecidesEachEdgeTheSameWayEverywhere) {
  constexpr char32_t BAD = scan::INVALID_CODE_POINT;
  const struct {
    std::string_view bytes;
    char32_t cp;  // BAD when no character starts the bytes
    std::size_t len;
  } cases[] = {
      {"\x7F", 0x7F, 1},
      {"\xC1\xBF", BAD, 1},  // overlong two-byte form
      {"\xC2\x80", 0x80, 2},
      {"\xDF\xBF", 0x7FF, 2},
      {"\xE0\x9F\xBF", BAD, 1},  // overlong three-byte form
      {"\xE0\xA0\x80", 0x800, 3},
      {"\xED\x9F\xBF", 0xD7FF, 3},
      {"\xED\xA0\x80", BAD, 1},  // surrogates
      {"\xED\xBF\xBF", BAD, 1},
      {"\xEE\x80\x80", 0xE000, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x8F\xBF\xBF", BAD, 1},  // overlong four-byte form
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xF4\x90\x80\x80", BAD, 1},  // past U+10FFFF
      {"\xF5\x80\x80\x80", BAD, 1},
      {"\xC3(", BAD, 1},                              // no continuation byte
      {"\xE2\xC0\x80", BAD, 1},                       // a lead byte where a continuation belongs
      {"\xF0\x9F\x98", BAD, 1},                       // cut short
      {std::string_view("\xE2\x82\xAC", 2), BAD, 1},  // cut by the end of the view, not of the bytes behind it
      {"\x80", BAD, 1},
      {"\xFF", BAD, 1},
  };
  for (const auto& c : cases) {
    const bool valid = c.cp != BAD;
    const scan::CodePoint read = scan::decode_at(c.bytes, 0);
    EXPECT_EQ(read.cp, c.cp) << c.bytes;
    EXPECT_EQ(read.len, c.len) << c.bytes;
    EXPECT_EQ(utf8_sequence_length(c.bytes, 0), valid ? c.len : 0) << c.bytes;
    EXPECT_EQ(is_valid_utf8(c.bytes), valid && c.len == c.bytes.size()) << c.bytes;
    const std::u32string decoded = decode_utf8(c.bytes);
    EXPECT_EQ(decoded.front(), valid ? c.cp : 0xFFFD) << c.bytes;
    EXPECT_EQ(decoded.size(), c.bytes.size() - c.len + 1) << c.bytes;
  }
}

// Characters, not bytes, an invalid byte counting as one; a cut never
// splits a character.
TEST(Utf8, CountsAndShortensByCharacters) {
  const struct {
    std::string text;
    std::size_t length;
    std::string first_three;  // shortened_to(text, 3)
  } cases[] = {
      {"", 0, ""},
      {"abc", 3, "abc"},
      {"abcd", 4, "abc\u2026"},
      {"\xC3\x91o\xC3\xB1o", 4, "\xC3\x91o\xC3\xB1\u2026"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
      {"\xFF\xFE\x80x", 4, "\xFF\xFE\x80\u2026"},
      {"ab\xE2\x82", 4, "ab\xE2\u2026"},  // a sequence cut short: each byte on its own
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_length(c.text), c.length) << c.text;
    EXPECT_EQ(shortened_to(c.text, 3), c.first_three) << c.text;
  }
  EXPECT_EQ(shortened_to("abc", 0), "\u2026");
}

}  // namespace
}  // namespace sf9::base
