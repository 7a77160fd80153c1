#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <fstream>

#include "base/system/atomic_file.h"
#include "base/system/program_io.h"
#include "base/testing/test_folder.h"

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
    write_file_atomically(target, "new");
    EXPECT_EQ(mode_of(target), mode) << std::oct << mode;
    EXPECT_EQ(read_file(target), "new");
    fs::remove(target);
  }
  ::umask(old_mask);
  // A new file is made as before.
  write_file_atomically(target, "first");
  EXPECT_EQ(mode_of(target) & 0600, 0600u);
}

// A pipe without a writer would block open() forever, and a device never
// ends: both are refused at once, before a byte is read.
TEST(ReadFilePosix, PipesAndDevicesAreRefusedAtOnce) {
  const testing::TempFolder dir("base-read-special");
  const fs::path fifo = dir.path() / "doc.psf9";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& path : {fifo, fs::path("/dev/zero"), fs::path("/dev/urandom"), fs::path("/dev/null")}) {
    try {
      read_file(path);
      ADD_FAILURE() << path << " was read";
    } catch (const FileRefused& e) {
      EXPECT_STREQ(e.what(), "it is a pipe or a device, not a file") << path;
    }
  }
}

TEST(ReadFilePosix, FilesOverTheBoundAreRefused) {
  const testing::TempFolder dir("base-read-bound");
  const fs::path file = dir.path() / "big";
  std::ofstream(file) << std::string(4096, 'x');
  EXPECT_EQ(read_file(file, 4096).size(), 4096u);
  try {
    read_file(file, 4095);
    ADD_FAILURE() << "read past the bound";
  } catch (const FileRefused& e) {
    EXPECT_STREQ(e.what(), "it is larger than 4095 bytes");
  }
  EXPECT_THROW(read_file(dir.path()), std::system_error);  // a folder stays the system's error
}

// Writing through a link follows it to a file, never to a device: the link
// is replaced instead, and the device stays as it was.
TEST(AtomicWritePosix, ALinkToADeviceIsNotFollowed) {
  const testing::TempFolder dir("base-atomic-device-link");
  const fs::path link = dir.path() / "null.psf9";
  fs::create_symlink("/dev/null", link);
  write_file_atomically(link, "x");
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(read_file(link), "x");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Under a file-size limit (`ulimit -f`) a program that has ignored the
// signal, as every program of this project does where it starts, sees the
// write fail with EFBIG: the old file stays whole and no temporary file is
// left. The limit is set in a child process, which answers in its exit code.
TEST(AtomicWritePosix, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
  const testing::TempFolder dir("base-atomic-size-limit");
  const fs::path target = dir.path() / "doc.psf9";
  std::ofstream(target) << "old";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ignore_file_size_signal();
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    try {
      write_file_atomically(target, std::string(8192, 'x'));
    } catch (const std::system_error& e) {
      ::_exit(e.code() == std::errc::file_too_large ? 0 : 3);
    } catch (...) {
      ::_exit(4);
    }
    ::_exit(5);  // written past the limit
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace sf9::base
