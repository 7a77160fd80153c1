#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

// What the folder holds, hidden names included, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicWrite, ReplacesWholeFileAndLeavesNoTemporary) {
  const TempDir dir("atomic");
  const fs::path target = dir / "doc.psf9";
  std::ofstream(target) << "old";
  write_file_atomically(target, "new content");
  EXPECT_EQ(read_file(target), "new content");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"doc.psf9"});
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
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"settings.json"});
  }
}

// The temporary file is the writer's own: whatever stands beside the target
// under a name another writer might use (a file left by a failed save, a
// folder, a link planted to send the write elsewhere) is neither in the way
// nor touched, and a target with the longest name a folder takes still gets
// a temporary name that fits.
TEST(AtomicWrite, WhatStandsBesideTheTargetIsNotInTheWay) {
  const struct {
    const char* name;
    std::string target;
    void (*plant)(const fs::path& folder, const std::string& target);
  } cases[] = {
      {"a file left by a failed save", "doc.psf9",
       [](const fs::path& d, const std::string& t) { std::ofstream(d / (t + ".part")) << "half"; }},
      {"folders at the suffixed names", "doc.psf9",
       [](const fs::path& d, const std::string& t) {
         for (const char* suffix : {".part", ".tmp", ".new"}) fs::create_directory(d / (t + suffix));
       }},
      {"links to another file at the suffixed names", "doc.psf9",
       [](const fs::path& d, const std::string& t) {
         for (const char* suffix : {".part", ".tmp"})
           if (!testing::make_symlink(d / "victim", d / (t + suffix))) fs::create_directory(d / (t + suffix));
       }},
      {"the longest name a folder takes", std::string(250, 'n') + ".psf9", nullptr},
  };
  for (const auto& c : cases) {
    const TempDir dir("atomic-beside");
    std::ofstream(dir / "victim") << "keep";
    std::ofstream(dir / c.target) << "old";
    if (c.plant) c.plant(dir, c.target);
    const std::vector<std::string> before = names_in(dir);
    EXPECT_NO_THROW(write_file_atomically(dir / c.target, "new")) << c.name;
    EXPECT_EQ(read_file(dir / c.target), "new") << c.name;
    EXPECT_EQ(read_file(dir / "victim"), "keep") << c.name;
    EXPECT_EQ(names_in(dir), before) << c.name;
  }
}

// The writer's temporary name, seen while it is written: in the target's
// folder, short whatever the target's name, and never the name of another
// write. A name that is taken when the writer comes to it (here the next
// ones it would pick) is passed over and left as it is.
TEST(AtomicWrite, TheTemporaryNameIsShortAndTakenNamesArePassedOver) {
  const TempDir dir("atomic-own-name");
  const std::string target = std::string(250, 'n') + ".psf9";
  std::vector<std::string> seen;
  const AtomicWriteOptions watch{.before_step = [&](WriteStep s) {
    if (s != WriteStep::Write) return;
    for (const std::string& name : names_in(dir))
      if (name != target) seen.push_back(name);
  }};
  write_file_atomically(dir / target, "first", watch);
  write_file_atomically(dir / target, "second", watch);
  ASSERT_EQ(seen.size(), 2u);
  const std::regex own(R"(\.sf9-(\d+)-(\d+)\.tmp)");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(seen[1], parts, own)) << seen[1];
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_LE(seen[1].size(), 40u) << seen[1];

  const unsigned long long next = std::stoull(parts[2]) + 1;
  const auto name = [&](unsigned long long n) { return ".sf9-" + parts[1].str() + "-" + std::to_string(n) + ".tmp"; };
  std::ofstream(dir / "victim") << "keep";
  std::ofstream(dir / name(next)) << "another writer's";
  fs::create_directory(dir / name(next + 1));
  if (!testing::make_symlink(dir / "victim", dir / name(next + 2))) fs::create_directory(dir / name(next + 2));
  const std::vector<std::string> before = names_in(dir);
  write_file_atomically(dir / target, "third");
  EXPECT_EQ(read_file(dir / target), "third");
  EXPECT_EQ(read_file(dir / name(next)), "another writer's");
  EXPECT_EQ(read_file(dir / "victim"), "keep");
  EXPECT_EQ(names_in(dir), before);
}

// Two windows changing one file at once: every write is done, and a reader
// only ever finds one writer's whole text.
TEST(AtomicWrite, WritersAtOnceNeverFailNorMeetHalfAFile) {
  const TempDir dir("atomic-writers");
  const fs::path target = dir / "config.json";
  const auto text = [](int writer, int round) {
    return std::string(4096, static_cast<char>('a' + writer)) + std::to_string(round);
  };
  write_file_atomically(target, text(0, 0));
  constexpr int WRITERS = 4, ROUNDS = 150;
  std::atomic<int> failed{0}, damaged{0}, running{WRITERS};
  std::vector<std::thread> threads;
  for (int w = 0; w < WRITERS; ++w)
    threads.emplace_back([&, w] {
      for (int r = 0; r < ROUNDS; ++r) try {
          write_file_atomically(target, text(w, r));
        } catch (const std::exception&) {
          ++failed;
        }
      --running;
    });
  threads.emplace_back([&] {
    const std::regex whole("(a{4096}|b{4096}|c{4096}|d{4096})\\d+");
    while (running > 0) try {
        if (!std::regex_match(read_file(target), whole)) ++damaged;
      } catch (const std::exception&) {
        // Windows may refuse a read while the file is being replaced.
      }
  });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"config.json"});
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
    write_file_atomically(dir / written, written);
    EXPECT_TRUE(fs::is_symlink(dir / "link.psf9")) << written;
    EXPECT_TRUE(fs::is_symlink(dir / "chain.psf9")) << written;
    EXPECT_EQ(read_file(dir / "real" / "doc.psf9"), written);
    EXPECT_EQ(names_in(dir / "real"), std::vector<std::string>{"doc.psf9"}) << written;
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
