/*
 * Tests the path and file helpers against real files in a temporary folder. It checks the last
 * component under both rules and under this system's own rules, and the size and modified time of
 * a file. It checks that missing and NUL-bearing paths answer nothing, that one file reached
 * through different texts is recognised, and that a rename refuses a name already taken.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>
#include <string>
#include <system_error>

#include "base/system/files.h"
#include "base/testing/test_folder.h"

namespace sf9::base {
namespace {
namespace fs = std::filesystem;

// One table for both rules: a backslash is a letter of a Linux file name,
// while Windows splits at either slash and after a drive prefix. This system's
// own answer follows its rules.
TEST(LastPathComponent, FollowsThisSystemsSeparators) {
  // Each row gives the expected component under Posix and under Windows rules; "C:report.xlsx"
  // stays whole under Posix, but under Windows the start moves past "C:", no separator follows,
  // and "report.xlsx" remains.
  const struct {
    const char* path;
    const char* on_linux;
    const char* on_windows;
  } cases[] = {
      {"", "", ""},
      {"name.psf9", "name.psf9", "name.psf9"},
      {"/home/ana/Rizal.psf9", "Rizal.psf9", "Rizal.psf9"},
      {"/home/ana/", "", ""},
      {"/", "", ""},
      {"docs\\Rizal.psf9", "docs\\Rizal.psf9", "Rizal.psf9"},
      {"/home/ana/a\\b.xlsx", "a\\b.xlsx", "b.xlsx"},
      {"C:\\Users\\Ana\\SF1.xls", "C:\\Users\\Ana\\SF1.xls", "SF1.xls"},
      {"C:report.xlsx", "C:report.xlsx", "report.xlsx"},
      {"C:/Users/Ana/SF1.xls", "SF1.xls", "SF1.xls"},
      {"\\\\server\\share\\x.psf9", "\\\\server\\share\\x.psf9", "x.psf9"},
      {"dir/a:b", "a:b", "a:b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(last_path_component(c.path, PathRules::Posix), c.on_linux) << c.path;
    EXPECT_EQ(last_path_component(c.path, PathRules::Windows), c.on_windows) << c.path;
#ifdef _WIN32
    EXPECT_EQ(last_path_component(c.path), c.on_windows) << c.path;
#else
    EXPECT_EQ(last_path_component(c.path), c.on_linux) << c.path;
#endif
  }
}

TEST(FileFacts, SizeAndTimeOfWhatIsThere) {
  const testing::TempFolder dir("base-facts");
  const fs::path file = dir / "five.txt";
  std::ofstream(file, std::ios::binary) << "12345";
  // Set fifty hours back, so a modified time read as the moment of writing would fail the check.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(50);
  fs::last_write_time(file, stamp);

  const auto facts = file_facts(file.string());
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->size, 5u);
  // The time as the file keeps it: Windows' C library sets whole seconds only.
  const double expected = std::chrono::duration<double>(
                              std::chrono::file_clock::to_sys(fs::last_write_time(file)).time_since_epoch())
                              .count();
  // A microsecond of slack allows for the conversion to seconds held in a double.
  EXPECT_NEAR(facts->modified, expected, 1e-6);
  EXPECT_TRUE(path_exists(file.string()));
  EXPECT_TRUE(path_exists(dir.string()));  // a folder is there too
}

TEST(FileFacts, NothingForMissingOrImpossiblePaths) {
  const testing::TempFolder dir("base-facts-none");
  const std::string missing = (dir / "missing.psf9").string();
  // Creates the file at the part of the path before the NUL, so the NUL case fails only because of
  // the NUL byte, not because nothing is there.
  std::ofstream(missing.substr(0, missing.size() - 5), std::ios::binary) << "x";  // a file before the NUL
  const std::string with_nul = missing.substr(0, missing.size() - 5) + std::string(1, '\0') + "x";
  for (const std::string& path : {missing, with_nul, std::string()}) {
    EXPECT_FALSE(file_facts(path).has_value()) << path;
    EXPECT_FALSE(path_exists(path)) << path;
  }
}

// The texts differ through "..", "." and hard links, so only the identity of the file itself can
// make them equal.
TEST(SameFile, AskedOfTheFileNotOfItsPath) {
  const testing::TempFolder dir("base-same-file");
  fs::create_directory(dir / "sub");
  std::ofstream(dir / "a.txt", std::ios::binary) << "a";
  std::ofstream(dir / "b.txt", std::ios::binary) << "a";
  const auto p = [&](const char* name) { return (dir / name).string(); };
  const struct {
    std::string a;
    std::string b;
    std::optional<bool> same;
  } cases[] = {
      {p("a.txt"), p("a.txt"), true},
      {p("a.txt"), p("sub/../a.txt"), true},
      {p("a.txt"), p("b.txt"), false},  // the same bytes are not the same file
      {p("sub"), p("sub/."), true},
      {p("a.txt"), p("missing.txt"), std::nullopt},
      {p("missing.txt"), p("missing.txt"), std::nullopt},
#ifdef _WIN32
      {p("a.txt"), p("A.TXT"), true},  // one file on a file system that ignores letter case
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
#ifndef _WIN32
  // Made only off Windows here; both names reach one inode.
  fs::create_hard_link(dir / "a.txt", dir / "hard.txt");
  EXPECT_EQ(same_file(p("a.txt"), p("hard.txt")), true);
#endif
}

TEST(RenameWithoutReplacing, MovesOnlyToAFreeName) {
  const testing::TempFolder dir("base-rename");
  const std::string from = (dir / "config.json").string();
  const std::string taken = (dir / "config.json.unreadable").string();
  const std::string free = (dir / "config.json.unreadable-2").string();
  std::ofstream(from, std::ios::binary) << "new";
  std::ofstream(taken, std::ios::binary) << "kept earlier";

  // A refused rename leaves the source in place and the taken file with its earlier contents.
  EXPECT_FALSE(rename_without_replacing(from, taken));
  EXPECT_TRUE(path_exists(from));
  std::ifstream earlier(taken, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "kept earlier");

  EXPECT_TRUE(rename_without_replacing(from, free));
  EXPECT_FALSE(path_exists(from));
  std::ifstream moved(free, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), "new");

  // A missing source is a failure other than a taken name, so it throws instead of answering
  // false.
  EXPECT_THROW(rename_without_replacing((dir / "missing").string(), (dir / "other").string()), std::system_error);
}

}  // namespace
}  // namespace sf9::base
