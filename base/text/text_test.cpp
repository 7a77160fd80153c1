#include <gtest/gtest.h>

#include <string>

#include "base/text/pytext.h"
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
