/*
 * Table-driven tests for the release version parser and comparator: pairs are parsed and their
 * order checked, and lists of texts must be rejected or accepted.
 */
#include <gtest/gtest.h>

#include "updater/version.h"

namespace sf9::updater {
namespace {

// Returns 99 when either text fails to parse, a value no case expects, so the failure is reported
// twice: by ADD_FAILURE and by the mismatch.
int order(const char* a, const char* b) {
  const auto x = parse_release_version(a);
  const auto y = parse_release_version(b);
  if (!x || !y) {
    ADD_FAILURE() << "cannot parse " << a << " or " << b;
    return 99;
  }
  return compare_release_versions(*x, *y);
}

TEST(ReleaseVersion, Ordering) {
  const struct {
    const char* a;
    const char* b;
    // Checked with EXPECT_EQ, so compare_release_versions must return exactly -1, 0 or 1 for these
    // cases, not just any value of that sign.
    int expected;  // -1 a before b, 0 equal, 1 a after b
  } cases[] = {
      {"1.0.6", "1.0.6", 0},
      {"1.0", "1.0.0", 0},
      {"1.0.6.0", "1.0.6", 0},
      {"1.0.10", "1.0.9", 1},
      {"1.0.7", "1.0.6", 1},
      {"1.1.0rc1", "1.0.6", 1},
      {"1.1.0rc1", "1.1.0", -1},
      {"1.1.0.dev1", "1.1.0a1", -1},
      {"1.1.0a1", "1.1.0b1", -1},
      {"1.1.0b2", "1.1.0rc1", -1},
      {"1.1.0c1", "1.1.0rc1", 0},
      {"1.1.0alpha2", "1.1.0a2", 0},
      {"1.1.0-preview3", "1.1.0rc3", 0},
      {"1.1.0", "1.1.0.post1", -1},
      {"1.1.0-1", "1.1.0.post1", 0},
      {"1.1.0.post1", "1.1.0.post1.dev2", 1},
      {"1.1.0a1.dev1", "1.1.0a1", -1},
      {"1.0", "1.0+local", -1},
      {"1.0+abc", "1.0+5", -1},
      {"1.0+5", "1.0+5.1", -1},
      {"1!0.1", "2.0", 1},
      {"V1.0", "1.0", 0},
      {"1.0_RC_1", "1.0rc1", 0},
      {"1.0.99999999999999999999999", "1.0.99999999999999999999998", 1},
      {"01.002", "1.2", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(order(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(ReleaseVersion, TextsThatAreNoVersion) {
  for (const char* text : {"", "v", "latest", "1.0.", ".1", "1..0", "1.0 beta", "1.0rc1rc2", "1.0+", "1.0+a..b",
                           "1,0", "\xD9\xA1.0", "1.0\n2.0", "nightly-2024-01-01"})
    EXPECT_FALSE(parse_release_version(text)) << text;
  // A run of 5000 digits must be rejected, although each character alone would be valid.
  EXPECT_FALSE(parse_release_version(std::string(5000, '1')));
  // Spaces around the text and markers without a number, as in "1.0.post", must still parse.
  for (const char* text : {"1", "1.0.6", " 1.0 ", "1.0a", "1.0.post", "1.0.dev", "1.0-r2", "1.0+ubuntu-1_2"})
    EXPECT_TRUE(parse_release_version(text)) << text;
}

}  // namespace
}  // namespace sf9::updater
