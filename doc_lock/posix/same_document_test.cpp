// Whether two paths are one document: what the system opens decides.
#include <filesystem>
#include <fstream>

#include "doc_lock/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

TEST(DocumentPaths, SameDocumentFile) {
  EXPECT_TRUE(same_document_file("/a/b.psf9", "/a/./x/../b.psf9"));
  EXPECT_TRUE(same_document_file("b.psf9", std::filesystem::current_path().string() + "/b.psf9"));
  EXPECT_FALSE(same_document_file("/a/b.psf9", "/a/c.psf9"));
  // Linux file names keep letter case apart.
  EXPECT_FALSE(same_document_file("/a/B.psf9", "/a/b.psf9"));
}

// What the system opens decides: two spellings of one file are one document,
// two files are two, whatever their texts share.
TEST(SameDocumentFile, AsksOfTheFileItself) {
  const base::testing::TempFolder folder("same-file");
  const fs::path root = folder.path();
  fs::create_directories(root / "real" / "sub");
  fs::create_directory_symlink(root / "real", root / "dirlink");
  fs::create_directory_symlink(root / "real" / "sub", root / "deeplink");
  std::ofstream(root / "real" / "A.psf9") << "a";
  std::ofstream(root / "A.psf9") << "other";
  fs::create_hard_link(root / "real" / "A.psf9", root / "hard.psf9");
  const auto p = [&](const char* name) { return (root / name).string(); };
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"real/A.psf9", "dirlink/A.psf9", true},
      {"real/A.psf9", "deeplink/../A.psf9", true},
      {"A.psf9", "deeplink/../A.psf9", false},
      // A hard link's names are two documents, each with its own lock.
      {"real/A.psf9", "hard.psf9", false},
      // Files not there yet: their paths with every link resolved.
      {"real/new.psf9", "dirlink/new.psf9", true},
      {"real/new.psf9", "deeplink/../new.psf9", true},
      {"new.psf9", "deeplink/../new.psf9", false},
      {"real/A.psf9", "real/new.psf9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_document_file(p(c.a), p(c.b)), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace sf9::doc_lock::testing
