// Whether two paths are one document: what the system opens decides.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "doc_lock/lock_test_support.h"

namespace sf9::doc_lock::testing {
namespace {

// A chain of `links` links named "<stem>1.psf9" ... "<stem><links>.psf9" in
// `folder`, the first naming `file`.
void make_chain(const fs::path& folder, const std::string& stem, int links, const fs::path& file) {
  fs::create_symlink(file, folder / (stem + "1.psf9"));
  for (int i = 2; i <= links; ++i)
    fs::create_symlink(folder / (stem + std::to_string(i - 1) + ".psf9"),
                       folder / (stem + std::to_string(i) + ".psf9"));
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
  // One lock file under two names, as a disk that ignores letter case shows
  // "Rizal.psf9.lock" and "RIZAL.PSF9.lock".
  std::ofstream(root / "real" / "A.psf9.lock") << "{}";
  fs::create_symlink(root / "real" / "A.psf9.lock", root / "real" / "B.psf9.lock");
  // The system follows 40 links in a path and refuses the 41st.
  make_chain(root, "chain", 41, root / "N.psf9");
  const auto p = [&](const char* name) { return (root / name).string(); };
  const struct {
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"/a/b.psf9", "/a/./x/../b.psf9", true},
      {"b.psf9", fs::current_path().string() + "/b.psf9", true},
      {"/a/b.psf9", "/a/c.psf9", false},
      // Linux file names keep letter case apart.
      {"/a/B.psf9", "/a/b.psf9", false},
      {p("real/A.psf9"), p("dirlink/A.psf9"), true},
      {p("real/A.psf9"), p("deeplink/../A.psf9"), true},
      {p("A.psf9"), p("deeplink/../A.psf9"), false},
      // A hard link's names are two documents, each with its own lock.
      {p("real/A.psf9"), p("hard.psf9"), false},
      {p("real/A.psf9"), p("real/B.psf9"), true},
      // Files not there yet: their paths with every link resolved, a link in
      // the last part to where the write would make the file.
      {p("real/new.psf9"), p("dirlink/new.psf9"), true},
      {p("real/new.psf9"), p("deeplink/../new.psf9"), true},
      {p("new.psf9"), p("deeplink/../new.psf9"), false},
      {p("real/A.psf9"), p("real/new.psf9"), false},
      {p("chain1.psf9"), p("N.psf9"), true},
      {p("chain40.psf9"), p("N.psf9"), true},
      {p("chain41.psf9"), p("N.psf9"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_document_file(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// Runs `check` in a child process with a mount table of its own, in which
// `folder` is bound at `also` as well: its answer, or nothing where the
// system allows no such mount.
std::optional<bool> with_folder_bound(const fs::path& folder, const fs::path& also,
                                      const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(2);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(2);
    if (::mount(folder.c_str(), also.c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
    return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

// One folder reached by two texts that no link explains (a bind mount, a
// disk mounted twice): the documents in it are one, before any lock file
// is there to compare.
TEST(SameDocumentFile, OneFolderUnderTwoTextsIsOneFolder) {
  const base::testing::TempFolder folder("same-folder");
  const fs::path root = folder.path();
  fs::create_directories(root / "real");
  fs::create_directories(root / "bound");
  std::ofstream(root / "real" / "A.psf9") << "a";
  const auto answer = with_folder_bound(root / "real", root / "bound", [&] {
    const std::string a = (root / "real" / "A.psf9").string(), b = (root / "bound" / "A.psf9").string();
    return fs::exists(b) && !fs::exists(a + ".lock") && same_document_file(a, b) &&
           !same_document_file(a, (root / "bound" / "B.psf9").string());
  });
  if (!answer) GTEST_SKIP() << "this system allows no bind mount here";
  EXPECT_TRUE(*answer);
}

}  // namespace
}  // namespace sf9::doc_lock::testing
