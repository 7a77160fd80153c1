#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "base/atomic_file.h"
#include "base/test_folder.h"

namespace sf9::base {
namespace {
namespace fs = std::filesystem;

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// A document made owner-only stays owner-only after a save: the replacement
// takes the mode of the file it replaces, whatever the process's umask.
TEST(AtomicWritePosix, ReplacementKeepsTheReplacedFilesMode) {
  const testing::TempFolder dir("base-atomic-mode");
  const fs::path target = dir.path() / "doc.psf9";
  const mode_t old_mask = ::umask(0);
  for (const mode_t mode : {0600, 0640, 0444, 0664}) {
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    write_file_atomically(target, "new", {.temp_suffix = ".part"});
    EXPECT_EQ(mode_of(target), mode) << std::oct << mode;
    EXPECT_EQ(read_file(target), "new");
    fs::remove(target);
  }
  ::umask(old_mask);
  // A new file is made as before.
  write_file_atomically(target, "first");
  EXPECT_EQ(mode_of(target) & 0600, 0600u);
}

}  // namespace
}  // namespace sf9::base
