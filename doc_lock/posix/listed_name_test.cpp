// A name as its folder lists it: the spelling that a disk which ignores
// letter case matched, read from the folder's names.
#include "doc_lock/posix/listed_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/testing/test_folder.h"

namespace sf9::doc_lock {
namespace {

namespace fs = std::filesystem;

TEST(ListedSpelling, IsTheFolderListsSpellingOfTheNameTheSystemFound) {
  const struct {
    const char* what;
    const char* name;
    std::vector<std::string> listing;
    const char* spelling;
  } cases[] = {
      {"listed byte for byte", "A.psf9", {"a.psf9", "A.psf9", "B.psf9"}, "A.psf9"},
      {"letter case of ASCII letters", "a.PSF9", {"B.psf9", "A.psf9"}, "A.psf9"},
      {"letter case of other letters", "STO. NIÑO.psf9", {"Sto. Niño.psf9"}, "Sto. Niño.psf9"},
      {"a folder's name", "sections", {"Sections", "Sections.psf9"}, "Sections"},
      // Not UTF-8 (Latin-1, as an old archive names it): its ASCII letters
      // fold; its other bytes have no known case and must match as they are.
      {"ASCII letters of a name that is not text", "ni\xf1o.psf9", {"NI\xf1O.psf9"}, "NI\xf1O.psf9"},
      {"other bytes of a name that is not text", "ni\xf1o.psf9", {"NI\xd1O.psf9"}, "ni\xf1o.psf9"},
      // The system found the name by a rule of its own (an 8.3 short name,
      // another normalisation): the name as given.
      {"no listed name differs only in case", "SECTIO~1", {"Sections of 2024"}, "SECTIO~1"},
      {"nothing listed", "A.psf9", {}, "A.psf9"},
      // Which of them the system found cannot be told from the names.
      {"several listed names differ only in case", "a.psf9", {"A.psf9", "A.PSF9"}, "a.psf9"},
      {"a name without letters", "2024", {"2024 ", "2O24"}, "2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(listed_spelling(c.name, c.listing), c.spelling) << c.what;
}

// On a disk that keeps letter case apart every name is found only as it is
// listed, and a folder holding both spellings keeps each to its own.
TEST(ListedPath, KeepsEverySpellingOfADiskThatKeepsLetterCaseApart) {
  const base::testing::TempFolder folder("listed-path");
  const fs::path root = fs::weakly_canonical(folder.path());
  fs::create_directories(root / "Docs");
  fs::create_directories(root / "docs");
  std::ofstream(root / "Docs" / "A.psf9") << "a";
  std::ofstream(root / "Docs" / "a.PSF9") << "other";
  std::ofstream(root / "docs" / "B.psf9") << "b";
  const auto p = [&](const char* name) { return (root / name).string(); };
  for (const char* name : {"Docs/A.psf9", "Docs/a.PSF9", "docs/B.psf9", "Docs/new.psf9", "DOCS/New/x.psf9", "2024"})
    EXPECT_EQ(listed_path(p(name)), p(name)) << name;
  EXPECT_EQ(listed_path("/"), "/");
}

}  // namespace
}  // namespace sf9::doc_lock
