// Keys and the one-document question on Windows: drive letters, both
// separators, letter case.
#include <filesystem>

#include "doc_lock/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

// Where nothing is there, the key is the path made absolute as Windows
// itself does it: ".." as text, both separators, letter case kept.
TEST(DocumentPaths, KeysOfPathsThatAreNotThere) {
  const std::string cwd = document_key(".").text();
  const std::string drive = std::filesystem::current_path().string().substr(0, 2);  // "Z:" under Wine
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {"C:\\sf9-none\\b\\c.psf9", "C:\\sf9-none\\b\\c.psf9"},
      {"C:/sf9-none/b/c.psf9", "C:\\sf9-none\\b\\c.psf9"},  // both separators
      {"C:\\sf9-none\\\\b\\.\\c.psf9", "C:\\sf9-none\\b\\c.psf9"},
      {"C:\\sf9-none\\x\\..\\b/c.psf9", "C:\\sf9-none\\b\\c.psf9"},
      {"c:\\SF9-none\\b.psf9", "c:\\SF9-none\\b.psf9"},  // letter case is kept
      {"\\sf9-none\\b.psf9", drive + "\\sf9-none\\b.psf9"},  // the current drive's root
      // The folder is there: its final path, and the name.
      {"sf9-new.psf9", cwd + "\\sf9-new.psf9"},
      {".\\d\\..\\sf9-new.psf9", cwd + "\\sf9-new.psf9"},
  };
  for (const auto& c : cases) EXPECT_EQ(document_key(c.path).text(), c.expected) << c.path;
}

TEST(DocumentPaths, SameDocumentFileIgnoresCaseAndSeparators) {
  EXPECT_TRUE(same_document_file("C:\\a\\b.psf9", "C:/a/./x/../b.psf9"));
  EXPECT_TRUE(same_document_file("b.psf9", std::filesystem::current_path().string() + "\\b.psf9"));
  EXPECT_FALSE(same_document_file("C:\\a\\b.psf9", "C:\\a\\c.psf9"));
  // Windows file names ignore letter case.
  EXPECT_TRUE(same_document_file("C:\\a\\B.psf9", "c:\\A\\b.psf9"));
  EXPECT_FALSE(same_document_file("C:\\a\\b.psf9", "D:\\a\\b.psf9"));
}

}  // namespace
}  // namespace sf9::doc_lock::testing
