/*
 * Checks the HTML reference decoder and the Python-compatible letter-or-digit test against answers
 * taken from Python. The unescape test is driven by a table: each input goes through html_unescape
 * and is printed beside any mismatch, so one failing case does not hide the others. The lookup
 * helpers are checked one call at a time, and is_py_alnum is checked on two lists of code points.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/html/html_entities.h"
#include "base/text/py_char_classes.h"

namespace sf9::base::html {
namespace {

struct UnescapeCase {
  const char* input;
  const char* expected;
};

// Each expected text is what Python's html.unescape answers.
TEST(HtmlUnescape, MatchesTheStandardsRules) {
  // The cases cover named references with and without ";", the longest-prefix rule for legacy
  // names, decimal and hex forms with leading zeros, numbers that are replaced or dropped, and
  // ampersands that start nothing.
  const UnescapeCase cases[] = {
      {"plain text", "plain text"},
      {"&amp;", "&"},
      {"&amp", "&"},                          // legacy name without ";"
      {"&ampx", "&x"},                        // longest known prefix, rest kept
      {"&notit;", "\xC2\xAC" "it;"},          // "not" is the longest prefix
      {"&notin;", "\xE2\x88\x89"},
      {"&notin", "\xC2\xAC" "in"},
      {"&ammmp;", "&ammmp;"},                 // nothing known: left as written
      {"&#65;", "A"},
      {"&#x41;", "A"},
      {"&#X41", "A"},
      {"&#65", "A"},
      {"&#0065;", "A"},
      {"&#x0000041;", "A"},
      {"&#0;", "\xEF\xBF\xBD"},
      {"&#128;", "\xE2\x82\xAC"},             // Windows-1252 euro sign
      {"&#xD800;", "\xEF\xBF\xBD"},           // surrogate
      {"&#x110000;", "\xEF\xBF\xBD"},         // beyond Unicode
      {"&#99999999999999999999;", "\xEF\xBF\xBD"},
      {"&#1;", ""},                           // control characters vanish
      {"&#xFFFF;", ""},
      {"&#x7f;", ""},
      {"&#13;", "\r"},
      {"&#9;", "\t"},
      {"&#;", "&#;"},
      {"&#x;", "&#x;"},
      {"&", "&"},
      {"&;", "&;"},
      {"& amp;", "& amp;"},
      {"a&b", "a&b"},
      {"&lt;b&gt;", "<b>"},
      {"&nbsp;x", "\xC2\xA0x"},
      {"&NotNestedGreaterGreater;", "\xE2\xAA\xA2\xCC\xB8"},  // two code points
      {"&aacute", "\xC3\xA1"},
      {"&Aacute;", "\xC3\x81"},
      {"&fjlig;", "fj"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&AEligx", "\xC3\x86x"},
      {"&abcdefghijklmnopqrstuvwxyzabcdefghijk;", "&abcdefghijklmnopqrstuvwxyzabcdefghijk;"},
      {"&amp;amp;", "&amp;"},                 // decoded once only
      {"&quot", "\""},
      {"&copy2024", "\xC2\xA9" "2024"},
      {"caf\xC3\xA9 &eacute;", "caf\xC3\xA9 \xC3\xA9"},
  };
  // Streaming c.input after the check names the case that failed.
  for (const auto& c : cases) EXPECT_EQ(html_unescape(c.input), c.expected) << c.input;
}

TEST(HtmlEntities, LooksUpExactNames) {
  EXPECT_EQ(find_html_entity("amp;"), "&");
  EXPECT_EQ(find_html_entity("amp"), "&");
  EXPECT_EQ(find_html_entity("zwnj;"), "\xE2\x80\x8C");
  // "zwnj;" is found and "zwnj" is not, so the fallback without ";" applies only to names the
  // table itself lists without it.
  EXPECT_FALSE(find_html_entity("zwnj"));  // only some names have a legacy form
  EXPECT_FALSE(find_html_entity(""));
  // 0x80 has a replacement and 0x41 has none, so an ordinary number decodes to its own character.
  EXPECT_EQ(html_charref_replacement(0x80), U'\u20AC');
  EXPECT_FALSE(html_charref_replacement(0x41));
  EXPECT_TRUE(is_html_invalid_codepoint(0x0B));
  EXPECT_FALSE(is_html_invalid_codepoint('A'));
}

// Expected answers are Python's str.isalnum().
TEST(PyAlnum, LettersAndDigitsOfAnyScript) {
  // Letters and digits of other scripts count, as do superscripts, numerals and fractions, as they
  // do for Python.
  const char32_t alnum[] = {U'a', U'Z', U'0', U'9', U'\u00E9', U'\u00AA', U'\u00B2', U'\u0660', U'\u4E00',
                            U'\u2160', U'\u00BD', U'\U0001D7CE', U'\uAC00'};
  // Punctuation, a no-break space, an emoji and the last code point are all rejected.
  const char32_t other[] = {U' ', U'-', U'_', U'.', U'/', U'\u00B7', U'\u2014', U'\u00A0', U'\U0001F600', 0x10FFFF};
  // The cast makes a failing code point print as a number.
  for (char32_t cp : alnum) EXPECT_TRUE(is_py_alnum(cp)) << static_cast<unsigned>(cp);
  for (char32_t cp : other) EXPECT_FALSE(is_py_alnum(cp)) << static_cast<unsigned>(cp);
}

}  // namespace
}  // namespace sf9::base::html
