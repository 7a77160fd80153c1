#include "logic/doc_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sf9::logic {
namespace {

TEST(DocumentPaths, NormalisedAbsoluteForms) {
  const std::string cwd = std::filesystem::current_path().string();
  const struct {
    const char* path;
    std::string expected;
  } cases[] = {
      {"/a/b/c.psf9", "/a/b/c.psf9"},
      {"/a//b/./c.psf9", "/a/b/c.psf9"},
      {"/a/x/../b/c.psf9", "/a/b/c.psf9"},
      {"/../a.psf9", "/a.psf9"},
      {"/a/b/", "/a/b"},
      {"c.psf9", cwd + "/c.psf9"},
      {"./d/../c.psf9", cwd + "/c.psf9"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalized_absolute(c.path), c.expected) << c.path;
}

TEST(DocumentPaths, SameDocumentFile) {
  EXPECT_TRUE(same_document_file("/a/b.psf9", "/a/./x/../b.psf9"));
  EXPECT_TRUE(same_document_file("b.psf9", std::filesystem::current_path().string() + "/b.psf9"));
  EXPECT_FALSE(same_document_file("/a/b.psf9", "/a/c.psf9"));
  // Linux file names keep letter case apart.
  EXPECT_FALSE(same_document_file("/a/B.psf9", "/a/b.psf9"));
}

}  // namespace
}  // namespace sf9::logic
