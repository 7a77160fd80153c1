/*
 * Checks the name cleaning with a table of page values and expected names, then with cases that a
 * short table cannot show: where the length cap falls, that it counts characters rather than
 * bytes, that bad UTF-8 bytes are dropped, and that the fallback is returned unchanged.
 */
#include "logic/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace sf9::logic {
namespace {

using Json = nlohmann::ordered_json;

struct NameCase {
  const char* what;
  Json name;
  std::string expected;
};

TEST(CleanFileName, Table) {
  const std::string fb = "FALLBACK";
  // Ten characters over the 120-character cap.
  const std::string k130(130, 'k');
  const NameCase cases[] = {
      {"null gives the fallback", nullptr, fb},
      {"empty text gives the fallback", "", fb},
      {"false counts as no name", false, fb},
      {"zero counts as no name", 0, fb},
      {"empty list counts as no name", Json::array(), fb},
      {"empty map counts as no name", Json::object(), fb},
      {"extension in capitals is cut", "Grade 7 - Rizal.PSF9", "Grade 7 - Rizal"},
      {"punctuation and edge points go", "  ..My: Section?..  ", "My Section"},
      {"slash is dropped, nothing put in its place", "a/b", "ab"},
      {"backslash is dropped", "C:\\Cards\\Rizal", "CCardsRizal"},
      {"runs of spaces stay", "Grade  7", "Grade  7"},
      {"leading dots go", "...hidden", "hidden"},
      {"only dropped characters give the fallback", "?*:<>|\"", fb},
      {"only spaces and points give the fallback", " . . ", fb},
      {"n with tilde stays", "Sto. Niño", "Sto. Niño"},
      {"accents stay", "Pérez Ñ", "Pérez Ñ"},
      {"non-Latin letters stay", "Ελληνικά 日本語 ٣", "Ελληνικά 日本語 ٣"},
      {"superscript digit is numeric", "x²", "x²"},
      {"emoji is dropped", "Rizal 🎉", "Rizal"},
      {"underscore and hyphen stay", "a_b-c", "a_b-c"},
      {"legacy extension is cut", "Old.parvela-sf9", "Old"},
      {"json extension is cut", "x.JSON", "x"},
      {"a cut can uncover a later extension", "x.json.psf9", "x"},
      {"but not an earlier one", "x.psf9.json", "x.psf9"},
      {"cut trims again", "Rizal .psf9", "Rizal"},
      {"a lone extension loses its point first and stays a name", ".psf9", "psf9"},
      {"points and spaces left by a cut are trimmed", "Name . .psf9", "Name"},
      {"spaces before an extension", " .psf9", "psf9"},
      {"true in text form", true, "True"},
      {"whole number in text form", 7, "7"},
      {"fraction in text form", 7.5, "7.5"},
      {"list in text form", Json::array({"a", 1}), "a 1"},
      {"130 characters keep 120", k130, std::string(120, 'k')},
  };
  // A failure names its case through `what`.
  for (const auto& c : cases) EXPECT_EQ(_clean_file_name(c.name, fb), c.expected) << c.what;
}

TEST(CleanFileName, CutComesAfterTrimmingSoEndMayBeSpaceOrPoint) {
  // 119 + 2 + 9 = 130 kept characters; the cap at 120 ends just after the space, and the trims ran
  // before the cap, so the space stays.
  const std::string name = std::string(119, 'a') + " b" + std::string(9, 'c');  // 130 kept characters
  EXPECT_EQ(_clean_file_name(name, "x"), std::string(119, 'a') + " ");
  const std::string dotted = std::string(119, 'a') + ".b" + std::string(9, 'c');
  EXPECT_EQ(_clean_file_name(dotted, "x"), std::string(119, 'a') + ".");
}

// "ñ" is two bytes in UTF-8, so 125 of them are 250 bytes; a cap counted in bytes would keep only
// 60.
TEST(CleanFileName, CountsCharactersNotBytes) {
  const std::string ene = "ñ";
  std::string name;
  for (int i = 0; i < 125; ++i) name += ene;
  std::string expected;
  for (int i = 0; i < 120; ++i) expected += ene;
  EXPECT_EQ(_clean_file_name(name, "x"), expected);
}

TEST(CleanFileName, InvalidUtf8NeverFails) {
  // The two bytes that are not valid UTF-8 are dropped, leaving the letters around them joined.
  EXPECT_EQ(_clean_file_name(std::string("ab\xff\xfe" "cd"), "x"), "abcd");
}

TEST(CleanFileName, FallbackIsAnsweredUnchanged) {
  EXPECT_EQ(_clean_file_name(nullptr, "SF9 section"), "SF9 section");
  // The fallback is returned as written, colon and edge spaces included.
  EXPECT_EQ(_clean_file_name(nullptr, " odd: fallback "), " odd: fallback ");
}

}  // namespace
}  // namespace sf9::logic
