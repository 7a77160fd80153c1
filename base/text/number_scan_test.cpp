/*
 * Table tests for the number scans: scan_decimal's values, signs of zero and range marks, the
 * texts it refuses, where "_" may stand, Python-style whole numbers, and hexadecimal digit values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/text/number_scan.h"

namespace sf9::base {
namespace {

using Range = Decimal::Range;
constexpr double kInf = std::numeric_limits<double>::infinity();

// The cases run in range, subnormal, and beyond the range both ways, including exponents with more
// digits than any integer holds. An overflow must give the signed infinity and an underflow the
// signed zero.
TEST(ScanDecimal, ReadsLiteralsAndTellsTheRangeApart) {
  const struct {
    const char* text;
    double value;
    Range range;
  } cases[] = {
      {"0", 0.0, Range::Fits},
      {"-0", -0.0, Range::Fits},
      {"+12", 12.0, Range::Fits},
      {"89.5", 89.5, Range::Fits},
      {"1.", 1.0, Range::Fits},
      {".5", 0.5, Range::Fits},
      {"-.5e1", -5.0, Range::Fits},
      {"1E3", 1000.0, Range::Fits},
      {"1e+3", 1000.0, Range::Fits},
      {"00012.50", 12.5, Range::Fits},
      {"0e999999999999", 0.0, Range::Fits},  // a zero stays a zero at any exponent
      {"4e-320", 4e-320, Range::Fits},       // subnormal, still a value
      {"1e400", kInf, Range::Overflow},
      {"-1e400", -kInf, Range::Overflow},
      {"0.001e312", kInf, Range::Overflow},
      {"1e-400", 0.0, Range::Underflow},
      {"-1e-400", -0.0, Range::Underflow},
      {"1000e-402", 0.0, Range::Underflow},
      {"0.0000001e-400", 0.0, Range::Underflow},
      {"1e99999999999999999999", kInf, Range::Overflow},  // exponent digits beyond any integer
      {"1e-99999999999999999999", 0.0, Range::Underflow},
  };
  for (const auto& c : cases) {
    const auto d = scan_decimal(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(d->value, c.value) << c.text;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of zero is checked separately.
    EXPECT_EQ(std::signbit(d->value), std::signbit(c.value)) << c.text;
    EXPECT_EQ(d->range, c.range) << c.text;
  }
}

TEST(ScanDecimal, RefusesWhatIsNoDecimalLiteral) {
  // Each text breaks one rule of the grammar: no digits at all, an exponent without digits, a
  // second point or sign, surrounding blanks, an underscore, a word, hexadecimal, a suffix,
  // non-ASCII digits or a comma.
  for (const char* text : {"", "+", "-", ".", "e5", ".e5", "1e", "1e+", "1.2.3", "--1", "+-1", " 1", "1 ", "1_000",
                           "inf", "nan", "Infinity", "0x10", "1f", "12px", "١٢", "1,5"})
    EXPECT_FALSE(scan_decimal(text).has_value()) << text;
}

TEST(DigitUnderscores, OnlyBetweenTwoDigits) {
  const struct {
    const char* text;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"1_000", "1000"},   {"1_2_3", "123"},     {"1e1_0", "1e10"}, {"", ""},
      {"_1", nullptr},     {"1_", nullptr},      {"1__0", nullptr}, {"-_1", nullptr},
      {"1._5", nullptr},   {"1_.5", nullptr},    {"abc", "abc"},
  };
  // "abc" and "" pass through untouched, because only where "_" stands is checked, not whether the
  // other characters are digits.
  for (const auto& c : cases) {
    const auto out = without_digit_underscores(c.text);
    if (c.expected == nullptr) {
      EXPECT_FALSE(out.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(out.has_value()) << c.text;
    EXPECT_EQ(*out, c.expected) << c.text;
  }
}

TEST(ScanPyInt, ReadsAsPythonsIntDoes) {
  // Each row gives the text, whether it is accepted, and then the expected sign and digits; the
  // sign and digits are ignored for refused rows.
  const struct {
    const char* text;
    bool ok;
    bool negative;
    const char* digits;
  } cases[] = {
      {"42", true, false, "42"},
      {"  -42\n", true, true, "42"},
      {"+007", true, false, "7"},
      {"-0", true, false, "0"},
      {"000", true, false, "0"},
      {"1_000_000", true, false, "1000000"},
      {"123456789012345678901234567890", true, false, "123456789012345678901234567890"},
      {"", false, false, ""},
      {"  ", false, false, ""},
      {"+", false, false, ""},
      {"+_1", false, false, ""},
      {"1__0", false, false, ""},
      {"1_", false, false, ""},
      {"--1", false, false, ""},
      {"1.0", false, false, ""},
      {"1e3", false, false, ""},
      {"0x1F", false, false, ""},
      {"٣", false, false, ""},  // only ASCII digits
  };
  for (const auto& c : cases) {
    const auto whole = scan_py_int(c.text);
    // ASSERT stops a wrong acceptance before the fields of an empty result would be read.
    ASSERT_EQ(whole.has_value(), c.ok) << c.text;
    if (!whole) continue;
    EXPECT_EQ(whole->negative, c.negative) << c.text;
    EXPECT_EQ(whole->digits, c.digits) << c.text;
  }
}

TEST(HexDigitValue, AllSixteenInBothCases) {
  const std::string_view lower = "0123456789abcdef", upper = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(hex_digit_value(lower[i]), i);
    EXPECT_EQ(hex_digit_value(upper[i]), i);
  }
  // These are the neighbours of the digit and letter ranges in ASCII, such as '/', ':', '@' and
  // '`', and each must give -1.
  for (char c : {'g', 'G', '/', ':', '@', '`', ' ', 'x'}) EXPECT_EQ(hex_digit_value(c), -1) << c;
}

}  // namespace
}  // namespace sf9::base
