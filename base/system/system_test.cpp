#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/system/atomic_file.h"
#include "base/system/log.h"
#include "base/testing/test_env.h"
#include "base/testing/test_folder.h"

namespace sf9::base {
namespace {
namespace fs = std::filesystem;

// Each folder is named after its test: "sf9-base-<name>-...".
struct TempDir : testing::TempFolder {
  explicit TempDir(const std::string& name) : TempFolder("base-" + name) {}
};

TEST(AtomicWrite, ReplacesWholeFileAndLeavesNoTemporary) {
  const TempDir dir("atomic");
  const fs::path target = dir / "doc.psf9";
  std::ofstream(target) << "old";
  write_file_atomically(target, "new content", {.temp_suffix = ".part"});
  EXPECT_EQ(read_file(target), "new content");
  EXPECT_FALSE(fs::exists(dir / "doc.psf9.part"));
}

TEST(AtomicWrite, FailureAtAnyStepKeepsOldFile) {
  const TempDir dir("atomic-fail");
  const fs::path target = dir / "settings.json";
  for (WriteStep failing : {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Close, WriteStep::Rename}) {
    std::ofstream(target) << "old";
    AtomicWriteOptions options;
    options.before_step = [failing](WriteStep s) {
      if (s == failing) throw std::runtime_error("injected");
    };
    EXPECT_THROW(write_file_atomically(target, "new", options), std::runtime_error);
    EXPECT_EQ(read_file(target), "old");
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
  }
}

TEST(AtomicWrite, TemporaryFileIsNotFollowedThroughALink) {
  const TempDir dir("atomic-link");
  std::ofstream(dir / "victim") << "keep";
  if (!testing::make_symlink(dir / "victim", dir / "doc.tmp")) GTEST_SKIP() << "this system makes no symbolic links";
  EXPECT_THROW(write_file_atomically(dir / "doc", "x"), std::system_error);
  EXPECT_EQ(read_file(dir / "victim"), "keep");
}

TEST(AtomicWrite, TheFolderIsSyncedAfterTheRename) {
  // Without it a power cut can leave the folder naming the old file.
  const TempDir dir("atomic-steps");
  std::vector<WriteStep> steps;
  write_file_atomically(dir / "doc", "x", {.before_step = [&](WriteStep s) { steps.push_back(s); }});
  const std::vector<WriteStep> expected = {WriteStep::Open,  WriteStep::Write,  WriteStep::Flush,     WriteStep::Sync,
                                           WriteStep::Close, WriteStep::Rename, WriteStep::SyncFolder};
  EXPECT_EQ(steps, expected);
}

TEST(AtomicWrite, WritingThroughALinkReplacesItsTarget) {
  const TempDir dir("atomic-through-link");
  fs::create_directory(dir / "real");
  std::ofstream(dir / "real" / "doc.psf9") << "old";
  if (!testing::make_symlink(dir / "real" / "doc.psf9", dir / "link.psf9"))
    GTEST_SKIP() << "this system makes no symbolic links";
  if (!testing::make_symlink("link.psf9", dir / "chain.psf9")) GTEST_SKIP() << "this system makes no symbolic links";
  for (const char* written : {"link.psf9", "chain.psf9"}) {
    write_file_atomically(dir / written, written, {.temp_suffix = ".part"});
    EXPECT_TRUE(fs::is_symlink(dir / "link.psf9")) << written;
    EXPECT_TRUE(fs::is_symlink(dir / "chain.psf9")) << written;
    EXPECT_EQ(read_file(dir / "real" / "doc.psf9"), written);
    EXPECT_FALSE(fs::exists(dir / "real" / "doc.psf9.part")) << written;
    EXPECT_FALSE(fs::exists(dir / (std::string(written) + ".part"))) << written;
  }
  // A link whose target does not exist yet: the target is made, the link stays.
  if (!testing::make_symlink(dir / "real" / "new.psf9", dir / "dangling.psf9")) GTEST_SKIP();
  write_file_atomically(dir / "dangling.psf9", "new");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.psf9"));
  EXPECT_EQ(read_file(dir / "real" / "new.psf9"), "new");
}

TEST(ReadFile, FolderIsAnError) {
  const TempDir dir("read-folder");
  EXPECT_THROW(read_file(dir), std::system_error);
}

TEST(Log, LineFormatLikePythonLogging) {
  sf9::base::testing::use_utc();
  const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797269208123));
  EXPECT_EQ(log::format_line(when, log::Level::Info, "doc_lock", "acquired 'x'"),
            "2026-12-14 17:26:48,123 INFO doc_lock: acquired 'x'");
  EXPECT_EQ(log::format_line(when, log::Level::Warning, "sf9", "m").substr(24), "WARNING sf9: m");
}

TEST(Log, WritesInfoAndAboveFromManyThreads) {
  const TempDir dir("log");
  log::configure((dir / "updater.log").string());
  log::Logger a("sf9"), b("doc_lock");
  a.debug("dropped");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) (t % 2 ? a : b).info("line " + std::to_string(i));
    });
  for (auto& t : threads) t.join();
  a.exception("read_sf1('x') failed", "Traceback: boom");
  log::reset();

  std::ifstream in(dir / "updater.log");
  const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} (INFO|ERROR) (sf9|doc_lock): .*)");
  int count = 0;
  std::string text;
  while (std::getline(in, text)) {
    if (text == "Traceback: boom") continue;
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    ++count;
  }
  EXPECT_EQ(count, 401);
}

}  // namespace
}  // namespace sf9::base
