#include "logic/doc_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sf9::logic {
namespace {

TEST(DocumentPaths, SameDocumentFile) {
  EXPECT_TRUE(same_document_file("/a/b.psf9", "/a/./x/../b.psf9"));
  EXPECT_TRUE(same_document_file("b.psf9", std::filesystem::current_path().string() + "/b.psf9"));
  EXPECT_FALSE(same_document_file("/a/b.psf9", "/a/c.psf9"));
  // Linux file names keep letter case apart.
  EXPECT_FALSE(same_document_file("/a/B.psf9", "/a/b.psf9"));
}

}  // namespace
}  // namespace sf9::logic
