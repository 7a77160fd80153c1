/*
 * Checks how Windows document paths are made absolute and normalised, and when two paths name the
 * same file.
 */
#include "logic/doc_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sf9::logic {
namespace {

TEST(DocumentPaths, NormalisedAbsoluteWindowsForms) {
  std::string cwd = std::filesystem::current_path().string();
  // The first two characters of the current folder give the drive used for paths rooted without
  // one.
  const std::string drive = cwd.substr(0, 2);  // "Z:" under Wine
  // Normalising turns / into \, collapses doubled separators, . and .., and drops a trailing
  // separator but keeps letter case; .. above the root stays at the root.
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {"C:\\a\\b\\c.psf9", "C:\\a\\b\\c.psf9"},
      {"C:/a/b/c.psf9", "C:\\a\\b\\c.psf9"},  // both separators
      {"C:\\a\\\\b\\.\\c.psf9", "C:\\a\\b\\c.psf9"},
      {"C:\\a\\x\\..\\b/c.psf9", "C:\\a\\b\\c.psf9"},
      {"C:\\..\\a.psf9", "C:\\a.psf9"},
      {"C:\\a\\b\\", "C:\\a\\b"},
      {"c:\\A\\b.psf9", "c:\\A\\b.psf9"},  // letter case is kept
      {"\\a\\b.psf9", drive + "\\a\\b.psf9"},  // the current drive's root
      {"c.psf9", cwd + "\\c.psf9"},
      {".\\d\\..\\c.psf9", cwd + "\\c.psf9"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalized_absolute(c.path), c.expected) << c.path;
}

TEST(DocumentPaths, SameDocumentFileIgnoresCaseAndSeparators) {
  EXPECT_TRUE(same_document_file("C:\\a\\b.psf9", "C:/a/./x/../b.psf9"));
  EXPECT_TRUE(same_document_file("b.psf9", std::filesystem::current_path().string() + "\\b.psf9"));
  EXPECT_FALSE(same_document_file("C:\\a\\b.psf9", "C:\\a\\c.psf9"));
  // Windows file names ignore letter case.
  EXPECT_TRUE(same_document_file("C:\\a\\B.psf9", "c:\\A\\b.psf9"));
  // The same folders on different drives stay different files.
  EXPECT_FALSE(same_document_file("C:\\a\\b.psf9", "D:\\a\\b.psf9"));
}

}  // namespace
}  // namespace sf9::logic
