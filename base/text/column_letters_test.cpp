/*
 * Checks column_letters and column_index against each other on known pairs and on every index
 * below 20000, and checks that negative indexes give no letters.
 */
#include <gtest/gtest.h>

#include "base/text/column_letters.h"

namespace sf9::base {
namespace {

TEST(ColumnLetters, BothWaysAgree) {
  const struct {
    int index;
    const char* letters;
  } cases[] = {{0, "A"},    {1, "B"},     {9, "J"},      {25, "Z"},           {26, "AA"},
               {27, "AB"},  {51, "AZ"},   {52, "BA"},    {701, "ZZ"},         {702, "AAA"},
               {16383, "XFD"}, {321272405, "ZZZZZZ"}};
  for (const auto& c : cases) {
    EXPECT_EQ(column_letters(c.index), c.letters);
    EXPECT_EQ(column_index(c.letters), c.index);
  }
  // This round trip crosses one, two and three letters, going past "XFD" at 16383.
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(column_index(column_letters(i)), i);
}

TEST(ColumnLetters, NegativeIndexHasNone) {
  for (long long n : {-1LL, -2LL, -27LL}) EXPECT_EQ(column_letters(n), "") << n;
}

}  // namespace
}  // namespace sf9::base
