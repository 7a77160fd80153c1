#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/testing/test_folder.h"
#include "doc_store/doc_store.h"

namespace sf9::doc_store {
namespace {
namespace fs = std::filesystem;

// A pipe named like a document would block the read forever; a device is
// read until memory runs out; a huge file is no document. Each is refused at
// once with the store's sentence.
TEST(SpecialFiles, PipesDevicesAndHugeFilesAreNotDocuments) {
  const base::testing::TempFolder folder("doc-store-special");
  const fs::path fifo = folder.path() / "7-Rizal.psf9";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = folder.path() / "huge.psf9";
  std::ofstream(huge) << "x";
  fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);  // sparse: nothing is written
  for (const std::string path : {fifo.string(), std::string("/dev/zero"), std::string("/dev/urandom"), huge.string()}) {
    try {
      read_any(path);
      ADD_FAILURE() << path << " was read";
    } catch (const DocumentError& e) {
      EXPECT_STREQ(e.what(), "That file is not a Parvela SF9 report card file.") << path;
    }
    EXPECT_THROW(read_document(path), DocumentError) << path;
  }
}

}  // namespace
}  // namespace sf9::doc_store
