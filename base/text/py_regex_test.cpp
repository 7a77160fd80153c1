/*
 * Checks Regex against Python's re: Unicode word boundaries, match offsets and groups, broken
 * UTF-8 that neither matches nor throws, re.sub-style global literal replacement, and the
 * exception for a pattern that does not compile.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/text/py_regex.h"

namespace sf9::base {
namespace {

TEST(Regex, WordBoundariesFollowUnicodeLettersAndDigits) {
  const Regex male(R"(\bMALE\b)");
  const struct {
    const char* text;
    bool found;
  } cases[] = {
      {"TOTAL MALE", true},
      {"TOTAL-MALE", true},
      {"MALE", true},
      {"FEMALE", false},
      {"TOTAL_MALE", false},         // underscore is a word character
      {"TOTAL\xC3\x91MALE", false},  // Ñ is a letter
      {"TOTAL\xC2\xB2MALE", false},  // ² is a digit to Python
      {"MALE1", false},
      {"\xE3\x80\x80MALE\xE3\x80\x80", true},  // ideographic spaces
  };
  // The text is streamed after a failure so that the failing case is named.
  for (const auto& c : cases) EXPECT_EQ(male.matches_anywhere(c.text), c.found) << c.text;
}

TEST(Regex, SearchGivesOffsetsAndGroups) {
  const Regex ref(R"(^([A-Z]+)(\d+)$)");
  const auto m = ref.search("AB12");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->begin, 0u);
  EXPECT_EQ(m->end, 4u);
  EXPECT_EQ(m->groups, (std::vector<std::string>{"AB", "12"}));
  EXPECT_FALSE(ref.search("ab12").has_value());
  const Regex optional_group("a(x)?b");
  // Group 1 takes no part in matching "ab", so it comes back as one empty string rather than being
  // dropped.
  EXPECT_EQ(optional_group.search("zab")->groups, (std::vector<std::string>{""}));
}

TEST(Regex, BrokenUtf8NeverMatchesAndNeverFails) {
  const Regex letters("[A-Z]{2}");
  EXPECT_FALSE(letters.matches_anywhere("\xFF\xFE"));
  // A stray byte blocks only itself; the valid letters after it still match.
  EXPECT_TRUE(letters.matches_anywhere("\xFF" "AB"));
}

TEST(Regex, ReplaceAllLikePythonSub) {
  EXPECT_EQ(Regex(R"(\s+)").replace_all("a \xC2\xA0 b\xE3\x80\x80" "c", " "), "a b c");
  // Empty matches count: one at 0, one at 1, "x" at 2, then an empty match right after it at 3,
  // and one at the end.
  EXPECT_EQ(Regex("x*").replace_all("abxd", "-"), "-a-b--d-");
  // The replacement is literal: "$" is no group reference.
  EXPECT_EQ(Regex("[^0-9]").replace_all("1234-5678 $1", "$"), "1234$5678$$1");
  EXPECT_EQ(Regex("[^0-9]").replace_all("", ""), "");
  // A result far longer than the text still comes back whole.
  EXPECT_EQ(Regex("a").replace_all("aaaa", "0123456789"), "0123456789012345678901234567890123456789");
}

TEST(Regex, BadPatternThrowsWithThePattern) {
  try {
    Regex bad("(unclosed");
    FAIL() << "compiled";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("(unclosed"), std::string::npos);
  }
}

}  // namespace
}  // namespace sf9::base
