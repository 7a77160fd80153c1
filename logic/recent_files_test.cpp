/*
 * Tests the pure recent-list steps against tables of settings before and after, the Windows path
 * split against a table of paths, and the listing of entries against real files in a temporary
 * folder. Results are compared through dump(), so key order is part of every check. The on-disk
 * tests set a modification time and file sizes, and feed in names no file can have, to see what
 * exists, modified and size report.
 */
#include "logic/recent_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/testing/test_env.h"
#include "base/testing/test_folder.h"

namespace sf9::logic {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Builds a JSON array of path strings, in the given order, for the tables.
Json paths(std::initializer_list<const char*> items) {
  Json out = Json::array();
  for (const char* p : items) out.push_back(p);
  return out;
}

// One table row: a label shown on failure, the settings before, the path passed in and the
// settings expected after.
struct UpdateCase {
  const char* what;
  Json before;
  const char* path;
  Json after;
};

TEST(WithRecentFile, Table) {
  // Eleven entries, one more than the limit, to show that adding cuts a stored list while removing
  // leaves it as it is.
  const Json eleven = paths({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
  const UpdateCase cases[] = {
      {"absent keys go last, recent_files before last_opened", Json{{"dark_mode", true}}, "a",
       Json{{"dark_mode", true}, {"recent_files", paths({"a"})}, {"last_opened", "a"}}},
      {"present keys keep their place",
       Json{{"last_opened", nullptr}, {"x", 1}, {"recent_files", paths({"b"})}}, "a",
       Json{{"last_opened", "a"}, {"x", 1}, {"recent_files", paths({"a", "b"})}}},
      {"a listed path moves to the front without a duplicate",
       Json{{"recent_files", paths({"a", "b", "c"})}, {"last_opened", "a"}}, "c",
       Json{{"recent_files", paths({"c", "a", "b"})}, {"last_opened", "c"}}},
      {"a document stored twice is listed once",
       Json{{"recent_files", paths({"a", "c", "c"})}, {"last_opened", "a"}}, "c",
       Json{{"recent_files", paths({"c", "a"})}, {"last_opened", "c"}}},
      {"letter case and separators make other entries",
       Json{{"recent_files", paths({"C:\\A.psf9", "C:/a.psf9"})}, {"last_opened", nullptr}}, "C:\\a.psf9",
       Json{{"recent_files", paths({"C:\\a.psf9", "C:\\A.psf9", "C:/a.psf9"})}, {"last_opened", "C:\\a.psf9"}}},
      {"an eleventh path drops the oldest",
       Json{{"recent_files", paths({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})}, {"last_opened", "1"}},
       "new", Json{{"recent_files", paths({"new", "1", "2", "3", "4", "5", "6", "7", "8", "9"})}, {"last_opened", "new"}}},
      {"a stored list longer than ten is cut", Json{{"recent_files", eleven}, {"last_opened", nullptr}}, "3",
       Json{{"recent_files", paths({"3", "1", "2", "4", "5", "6", "7", "8", "9", "10"})}, {"last_opened", "3"}}},
      {"a path with n-tilde is kept as text", Json::object(), "Niño.psf9",
       Json{{"recent_files", paths({"Niño.psf9"})}, {"last_opened", "Niño.psf9"}}},
  };
  // Comparing dumps makes key order count: an absent key is appended, so the first row expects
  // recent_files and then last_opened after dark_mode.
  for (const auto& c : cases) EXPECT_EQ(with_recent_file(c.before, c.path).dump(), c.after.dump()) << c.what;
}

TEST(WithRecentFile, RefusesWhatItCannotUpdate) {
  // An array and a string are not objects, and a null, a string or an object as recent_files is
  // not a list; adding reads no empty value as a list.
  EXPECT_THROW(with_recent_file(paths({"a"}), "a"), std::invalid_argument);
  EXPECT_THROW(with_recent_file(Json("text"), "a"), std::invalid_argument);
  EXPECT_THROW(with_recent_file(Json{{"recent_files", nullptr}}, "a"), std::invalid_argument);
  EXPECT_THROW(with_recent_file(Json{{"recent_files", "a"}}, "a"), std::invalid_argument);
  EXPECT_THROW(with_recent_file(Json{{"recent_files", Json::object()}}, "a"), std::invalid_argument);
}

TEST(WithoutRecentFile, Table) {
  const Json eleven = paths({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
  const UpdateCase cases[] = {
      {"removes the path and clears last_opened naming it",
       Json{{"recent_files", paths({"a", "b"})}, {"last_opened", "a"}}, "a",
       Json{{"recent_files", paths({"b"})}, {"last_opened", nullptr}}},
      {"last_opened naming another path stays",
       Json{{"recent_files", paths({"a", "b"})}, {"last_opened", "b"}}, "a",
       Json{{"recent_files", paths({"b"})}, {"last_opened", "b"}}},
      {"an unlisted path changes nothing", Json{{"recent_files", paths({"a"})}, {"last_opened", "a"}}, "z",
       Json{{"recent_files", paths({"a"})}, {"last_opened", "a"}}},
      {"absent recent_files is added last, last_opened stays absent", Json{{"x", 1}}, "a",
       Json{{"x", 1}, {"recent_files", Json::array()}}},
      {"the list is not cut", Json{{"recent_files", eleven}}, "zz", Json{{"recent_files", eleven}}},
      {"null recent_files reads as an empty list", Json{{"recent_files", nullptr}}, "a",
       Json{{"recent_files", Json::array()}}},
  };
  // The same rows are checked against without_recent_file, which leaves last_opened absent when it
  // was absent.
  for (const auto& c : cases) EXPECT_EQ(without_recent_file(c.before, c.path).dump(), c.after.dump()) << c.what;
  // Removing still needs an object, with a list or an empty value; a non-empty string is neither.
  EXPECT_THROW(without_recent_file(paths({"a"}), "a"), std::invalid_argument);
  EXPECT_THROW(without_recent_file(Json{{"recent_files", "abc"}}, "a"), std::invalid_argument);
}

struct SplitCase {
  const char* path;
  const char* folder;
  const char* name;
};

TEST(SplitWindowsPath, Table) {
  // Each row is a path, its expected folder and its name; a share keeps the separator after it
  // only when nothing else is in the folder.
  const SplitCase cases[] = {
      {"C:\\Docs\\Grade 7.psf9", "C:\\Docs", "Grade 7.psf9"},
      {"C:\\Grade 7.psf9", "C:\\", "Grade 7.psf9"},
      {"Grade 7.psf9", "", "Grade 7.psf9"},
      {"C:Grade 7.psf9", "C:", "Grade 7.psf9"},
      {"C:/Docs/x.psf9", "C:/Docs", "x.psf9"},
      {"C:\\Docs\\\\x.psf9", "C:\\Docs", "x.psf9"},
      {"C:\\Docs/sub\\x.psf9", "C:\\Docs/sub", "x.psf9"},
      {"\\\\server\\share\\x.psf9", "\\\\server\\share\\", "x.psf9"},
      {"\\\\server\\share\\d\\x.psf9", "\\\\server\\share\\d", "x.psf9"},
      {"/home/t/x.psf9", "/home/t", "x.psf9"},
      {"/x.psf9", "/", "x.psf9"},
      {"C:\\Docs\\", "C:\\Docs", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const PathParts parts = split_windows_path(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
  }
}

class RecentEntriesOnDisk : public ::testing::Test {
 protected:
  // Writes `bytes` to a binary file in the test's folder and returns its path as text.
  std::string file(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // folder_ is declared before dir_, so the reference binds to the path of a folder that already
  // exists.
  const base::testing::TempFolder folder_{"recent"};
  const fs::path& dir_ = folder_.path();
};

TEST_F(RecentEntriesOnDisk, ListsMissingFilesFoldersSizesTimesInOrder) {
  const std::string present = file("Grade 7.psf9", "12345");
  const std::string missing = (dir_ / "gone.psf9").string();
  const std::string folder = (dir_ / "sub").string();
  fs::create_directories(folder);
  // A fixed time with a fraction, to see that it comes through as seconds.
  ASSERT_TRUE(base::testing::set_modified(present, 1700000000.25));

  // Three paths in one array, listed in this order: a file, a name never created and a folder.
  const Json config{{"recent_files", Json{present, missing, folder}}, {"last_opened", present}};
  const Json listed = recent_list_json(recent_entries(config));
  ASSERT_EQ(listed.size(), 3u);

  const Json expected_present{{"path", present}, {"name", "Grade 7.psf9"}, {"folder", dir_.string()},
                              {"exists", true},  {"modified", 1700000000.25}, {"size", 5}};
  EXPECT_EQ(listed[0].dump(), expected_present.dump());
  const Json expected_missing{{"path", missing}, {"name", "gone.psf9"}, {"folder", dir_.string()},
                              {"exists", false}, {"modified", nullptr},  {"size", nullptr}};
  EXPECT_EQ(listed[1].dump(), expected_missing.dump());
  // A folder exists and gets its name, but its size depends on the file system, so only the size's
  // type is checked.
  EXPECT_EQ(listed[2]["exists"], true);
  EXPECT_EQ(listed[2]["name"], "sub");
  EXPECT_TRUE(listed[2]["size"].is_number_unsigned());
}

TEST_F(RecentEntriesOnDisk, ShowsTheFirstTenOfALongerList) {
  Json list = Json::array();
  // Twelve empty files, two more than are listed.
  for (int i = 0; i < 12; ++i) list.push_back(file("f" + std::to_string(i) + ".psf9", ""));
  const auto entries = recent_entries(Json{{"recent_files", list}});
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries.front().path, list[0]);
  // The tenth stored path is the last one listed; the eleventh and twelfth are dropped, not
  // reordered.
  EXPECT_EQ(entries.back().path, list[9]);
}

TEST_F(RecentEntriesOnDisk, UnusableNamesListAsMissing) {
  // A three-byte string with a NUL in the middle, built with its length so that the NUL is kept.
  const std::string nul("a\0b", 3);
  // 5000 characters, a name too long for the file system, which also lists as missing rather than
  // failing.
  const std::string too_long(5000, 'x');
  const auto entries = recent_entries(Json{{"recent_files", Json{nul, too_long}}});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].exists);
  EXPECT_FALSE(entries[1].exists);
}

TEST(RecentEntries, EmptyValuesListNothingAndBadValuesFail) {
  // A missing key, null, false, an empty list and an empty string all list nothing.
  for (const Json& empty : {Json::object(), Json{{"recent_files", nullptr}}, Json{{"recent_files", false}},
                            Json{{"recent_files", Json::array()}}, Json{{"recent_files", ""}}})
    EXPECT_TRUE(recent_entries(empty).empty()) << empty.dump();
  EXPECT_THROW(recent_entries(paths({"a"})), std::invalid_argument);
  // A number among the first ten entries is not a path, and it fails the whole listing.
  EXPECT_THROW(recent_entries(Json{{"recent_files", Json{"a", 5}}}), std::invalid_argument);
  EXPECT_THROW(recent_entries(Json{{"recent_files", "abc"}}), std::invalid_argument);
}

}  // namespace
}  // namespace sf9::logic
