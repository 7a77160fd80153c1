// One section on a disk that ignores letter case (a USB stick with exFAT,
// which Linux reads through FUSE): every spelling of its name and of its
// folder is one document, with one lock and one entry in the recent list,
// though the system gives each spelling an inode of its own there.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "doc_lock/doc_lock.h"
#include "doc_store/doc_store.h"
#include "logic/docs_fixture.h"

namespace sf9::logic {
namespace {

using testing::DocsFixture;
namespace fs = std::filesystem;

using testing::CHANGED;
using testing::DOC_TEXT;

// The output and exit status of a shell command.
std::pair<std::string, int> run(const std::string& command) {
  FILE* pipe = ::popen(("PATH=\"$PATH:/usr/sbin:/sbin\"; " + command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {"cannot start a shell", -1};
  std::string output;
  char buf[512];
  while (const std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  return {output, ::pclose(pipe)};
}

// An exFAT disk in a file of the test's own, mounted on a loop device as a
// USB stick is: through FUSE, as root.
class ExfatDisk {
 public:
  // Why the disk cannot be had here, or an empty text once it is mounted at `at`.
  std::string mount(const fs::path& image, const fs::path& at) {
    if (::geteuid() != 0) return "mounting a disk needs root";
    if (!fs::exists("/dev/fuse")) return "the system offers no FUSE (/dev/fuse)";
    for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse"})
      if (run(std::string("command -v ") + tool).second != 0)
        return std::string(tool) + " is not installed (exfatprogs, exfat-fuse)";
    fs::create_directories(at);
    std::ofstream(image, std::ios::binary).close();
    fs::resize_file(image, 8 << 20);
    const auto made = run("mkfs.exfat '" + image.string() + "'");
    if (made.second != 0) return "mkfs.exfat failed: " + made.first;
    const auto mounted = run("mount -t exfat-fuse -o loop '" + image.string() + "' '" + at.string() + "'");
    if (mounted.second != 0) return "the system would not mount a disk: " + mounted.first;
    at_ = at;
    return {};
  }
  ExfatDisk() = default;
  ExfatDisk(const ExfatDisk&) = delete;
  ExfatDisk& operator=(const ExfatDisk&) = delete;
  ~ExfatDisk() {
    // A disk still busy goes as soon as it is not: no test leaves it mounted.
    if (!at_.empty()) run("umount '" + at_.string() + "' || umount -l '" + at_.string() + "'");
  }

 private:
  fs::path at_;
};

class CaseIgnoringDisk : public DocsFixture {
 public:
  void SetUp() override {
    DocsFixture::SetUp();
    const std::string refused = disk_.emplace().mount(doc("usb.img"), doc("usb"));
    if (!refused.empty()) GTEST_SKIP() << "no disk that ignores letter case: " << refused;
    fs::create_directories(doc("usb/Sections"));
    doc_store::write_document(path("usb/Sections/A.psf9"), DOC_TEXT);
    doc_store::write_document(path("usb/Sections/B.psf9"), DOC_TEXT);
  }
  void TearDown() override {
    doc_lock::release_all();
    api_.reset();
    disk_.reset();
    DocsFixture::TearDown();
  }

  void open(const std::string& name) {
    ASSERT_EQ(api().load_data_from_path(path(name))["status"], "success") << name;
    ASSERT_EQ(api().accept_document(path(name))["status"], "success") << name;
  }
  // What another window's `acquire` answers for `name`: a process of its own.
  std::string other_window_takes(const std::string& name) {
    const pid_t child = ::fork();
    if (child == 0) {
      const doc_lock::DocumentKey key = doc_lock::document_key(path(name));
      const doc_lock::LockResult lock = doc_lock::acquire(key);
      if (lock.status == doc_lock::LockStatus::Ok) doc_lock::release(key);
      ::_exit(static_cast<int>(lock.status));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "a window that died";
    return std::string(doc_lock::status_text(static_cast<doc_lock::LockStatus>(WEXITSTATUS(status))));
  }
  // The lock files as the folder lists them. The system may still answer
  // for a spelling of a file deleted under another one for a moment (FUSE
  // keeps what it found by each name for a second).
  std::vector<std::string> lock_files() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(doc("usb/Sections")))
      if (entry.path().extension() == ".lock") out.push_back(entry.path().filename());
    return out;
  }
  std::vector<std::string> recent_files() {
    std::vector<std::string> out;
    const Json stored = settings();
    for (const auto& p : stored["recent_files"]) out.push_back(p.get<std::string>());
    return out;
  }

 private:
  std::optional<ExfatDisk> disk_;
};

// The key spells what is there as its folder lists it; a name not there yet
// keeps its spelling, below the folder as listed.
TEST_F(CaseIgnoringDisk, TwoSpellingsOfOneFileAreOneKey) {
  const struct {
    const char* typed;
    const char* key;
  } cases[] = {
      {"usb/Sections/A.psf9", "usb/Sections/A.psf9"},
      {"usb/Sections/a.psf9", "usb/Sections/A.psf9"},
      {"usb/sections/A.PSF9", "usb/Sections/A.psf9"},
      {"usb/SECTIONS/b.PsF9", "usb/Sections/B.psf9"},
      {"usb/sections", "usb/Sections"},
      {"usb/sections/New.psf9", "usb/Sections/New.psf9"},
      {"usb/sections/NEW.psf9", "usb/Sections/NEW.psf9"},
      {"usb/sections/new/A.psf9", "usb/Sections/new/A.psf9"},
  };
  for (const auto& c : cases) EXPECT_EQ(doc_lock::document_key(path(c.typed)).text(), path(c.key)) << c.typed;
}

// A window that has its section open keeps its lock whatever spelling it
// opens or saves it by next, and another window is refused under any.
TEST_F(CaseIgnoringDisk, AWindowKeepsItsLockUnderEverySpelling) {
  open("usb/Sections/A.psf9");
  open("usb/sections/a.psf9");
  EXPECT_TRUE(locked_by_us("usb/Sections/A.psf9"));
  EXPECT_EQ(other_window_takes("usb/SECTIONS/A.PSF9"), "locked");

  EXPECT_EQ(api().save_data_to_path(CHANGED, path("usb/Sections/A.PSF9"), nullptr)["status"], "success");
  EXPECT_TRUE(locked_by_us("usb/Sections/A.psf9"));
  EXPECT_EQ(other_window_takes("usb/Sections/A.psf9"), "locked");
  EXPECT_EQ(lock_files(), std::vector<std::string>{"A.psf9.lock"});

  open("usb/Sections/B.psf9");
  EXPECT_EQ(lock_files(), std::vector<std::string>{"B.psf9.lock"});
  EXPECT_EQ(other_window_takes("usb/sections/a.psf9"), "ok");
}

// The recent list holds a section once, under the spelling it was last
// opened or saved by.
TEST_F(CaseIgnoringDisk, TheRecentListHoldsASectionOnce) {
  open("usb/Sections/A.psf9");
  open("usb/Sections/B.psf9");
  open("usb/sections/a.psf9");
  EXPECT_EQ(recent_files(), (std::vector<std::string>{path("usb/sections/a.psf9"), path("usb/Sections/B.psf9")}));
  EXPECT_EQ(api().save_data_to_path(CHANGED, path("usb/SECTIONS/B.PSF9"), nullptr)["status"], "success");
  EXPECT_EQ(recent_files(), (std::vector<std::string>{path("usb/SECTIONS/B.PSF9"), path("usb/sections/a.psf9")}));
  api().forget_recent_file(path("usb/Sections/A.psf9"));
  EXPECT_EQ(recent_files(), std::vector<std::string>{path("usb/SECTIONS/B.PSF9")});
}

}  // namespace
}  // namespace sf9::logic
