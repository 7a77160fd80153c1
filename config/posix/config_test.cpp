/*
 * Tests the settings library on POSIX: where the data and settings folders land, how a file
 * standing in a folder's way is reported, how the settings file is read, written, kept aside and
 * size-limited, that concurrent writers keep each other's keys, and how system fonts are looked
 * up. Each test starts from a fresh temporary home, so every folder and settings file is made by
 * the calls under test. Most tests run a table of cases in a loop and tag each failure with the
 * case's name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/system/atomic_file.h"
#include "base/testing/test_folder.h"
#include "config/config.h"

namespace sf9::config {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Every test runs with its own HOME and no LOCALAPPDATA.
class ConfigTest : public ::testing::Test {
 protected:
  // Gives the fixture its own temporary folder with a "home" folder inside it; root_ is the outer
  // folder, so expected paths are built from it.
  const base::testing::TempHome home_{"config", {.home = "home", .local = nullptr}};
  const fs::path& root_ = home_.path();

  // Writes raw bytes straight to the settings path, including bytes no writer would produce;
  // config_path makes the folder first, so the stream can open.
  void write_settings(const std::string& bytes) {
    std::ofstream(config_path(), std::ios::binary) << bytes;
  }
  // The file's exact bytes, used both to check a write's output and to show that reading changed
  // nothing.
  std::string settings_bytes() { return base::read_file(config_path()); }
};

// app_data_dir uses LOCALAPPDATA only when it is set and not empty, and otherwise the home folder,
// adding the folder name in both cases.
TEST_F(ConfigTest, DataFolderFollowsLocalAppDataThenHome) {
  const std::string home_slug = (root_ / "home" / "ParvelaSF9").string();
  const struct {
    const char* local;  // nullptr: unset
    std::string expected;
  } cases[] = {
      {nullptr, home_slug},
      {"", home_slug},
      {"LOCAL", (root_ / "LOCAL" / "ParvelaSF9").string()},
  };
  for (const auto& c : cases) {
    if (c.local == nullptr)
      unsetenv("LOCALAPPDATA");
    else
      setenv("LOCALAPPDATA", *c.local ? (root_ / c.local).c_str() : "", 1);
    EXPECT_EQ(app_data_dir(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    // updates_dir makes its folder inside the data folder; the repeated call shows that an
    // existing folder is accepted.
    EXPECT_EQ(updates_dir(), c.expected + "/updates");
    EXPECT_EQ(updates_dir(), c.expected + "/updates");  // a second call is no error
    EXPECT_EQ(log_path(), c.expected + "/updater.log");
    // log_path only answers a path: it makes the data folder but never the log file.
    EXPECT_FALSE(fs::exists(log_path()));
  }
}

TEST_F(ConfigTest, SettingsFolderIsMadeButNeverTheFile) {
  const std::string path = config_path();
  // The expected path places the settings folder under .config in the test home.
  EXPECT_EQ(path, (root_ / "home/.config/ParvelaSF9/config.json").string());
  EXPECT_TRUE(fs::is_directory(config_dir()));
  EXPECT_FALSE(fs::exists(path));
}

// With LOCALAPPDATA unset, a plain file named like the data folder in the home blocks
// app_data_dir; log_path fails too because it goes through app_data_dir.
TEST_F(ConfigTest, FileInTheFolderWayPassesThePlatformError) {
  std::ofstream(root_ / "home" / "ParvelaSF9") << "x";
  EXPECT_THROW(app_data_dir(), fs::filesystem_error);
  EXPECT_THROW(log_path(), fs::filesystem_error);
  fs::create_directories(root_ / "home/.config");
  std::ofstream(root_ / "home/.config/ParvelaSF9") << "x";
  // The same holds for the settings folder, and config_path fails because it calls config_dir.
  EXPECT_THROW(config_dir(), fs::filesystem_error);
  EXPECT_THROW(config_path(), fs::filesystem_error);
}

// What the application starts with when the settings folder cannot be made:
// its path, and a sentence that names the file in its way.
TEST_F(ConfigTest, SettingsFolderSaysWhyItCannotBeKept) {
  const fs::path folder = root_ / "home/.config/ParvelaSF9";
  // With nothing in the way, the folder is made and no problem sentence is given.
  const SettingsFolder made = settings_folder();
  EXPECT_EQ(made.path, folder.string());
  EXPECT_FALSE(made.problem);
  EXPECT_TRUE(fs::is_directory(folder));

  const struct {
    fs::path file;  // the plain file in the folder's way
    std::string named;
  } cases[] = {
      {folder, "a file stands where their folder should be (\"" + folder.string() + "\")"},
      {folder.parent_path(), "the file \"" + folder.parent_path().string() + "\" stands in the way of their folder (\"" +
                                 folder.string() + "\")"},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty home, so the previous case's file cannot block this one.
    fs::remove_all(root_ / "home/.config");
    // Makes only the folders above the blocking file: .config for the first case, the home for the
    // second.
    fs::create_directories(c.file.parent_path());
    std::ofstream(c.file) << "x";
    const SettingsFolder blocked = settings_folder();
    EXPECT_EQ(blocked.path, folder.string());
    ASSERT_TRUE(blocked.problem) << c.file;
    // rfind from position 0 returning 0 checks that the sentence starts with this text.
    EXPECT_EQ(blocked.problem->rfind("Your settings cannot be kept: " + c.named + ". Move or rename that file", 0), 0u)
        << *blocked.problem;
    // Every problem sentence ends by saying the application runs on its default settings.
    EXPECT_NE(blocked.problem->find("default settings"), std::string::npos) << *blocked.problem;
    EXPECT_EQ(base::read_file(c.file), "x");  // the teacher's file is left alone
  }
}

TEST_F(ConfigTest, ReaderFallsBackToDefaultsForUnreadableFiles) {
  const Json defaults = default_config();
  // With no file at all, the result is exactly the defaults, in default order.
  EXPECT_EQ(load_user_config().dump(), defaults.dump());  // no file
  const struct {
    const char* name;
    std::string bytes;
    std::string expected_paper;
  } cases[] = {
      {"list", "[1, 2]", "folio"},
      {"invalid JSON", "{\"paper\": ", "folio"},
      {"known key", "{\"paper\": \"letter\", \"settings\": {\"a\": 1}, \"other\": 2}", "letter"},
  };
  for (const auto& c : cases) {
    write_settings(c.bytes);
    const Json read = load_user_config();
    EXPECT_EQ(read["paper"], c.expected_paper) << c.name;
    EXPECT_EQ(read.size(), 7u) << c.name;
    EXPECT_FALSE(read.contains("settings")) << c.name;
  }
}

// What cannot be read of an entry costs that entry only: the paper stays.
TEST_F(ConfigTest, ReaderDropsBadEntriesAloneAndSkipsAByteOrderMark) {
  // Each case must keep paper "letter": a bad entry is dropped alone while the rest of the file is
  // still read.
  const struct {
    const char* name;
    std::string bytes;
    const char* recent_files;  // as read, in JSON
    const char* file;          // the whole file as read_settings_file answers it
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF{\"paper\": \"letter\"}", "[]", R"({"paper":"letter"})"},
      {"a recent path that is not UTF-8", "{\"recent_files\": [\"/a.psf9\", \"/b\xFF.psf9\", \"/c.psf9\"], \"paper\": \"letter\"}",
       R"(["/a.psf9","/c.psf9"])", R"({"recent_files":["/a.psf9","/c.psf9"],"paper":"letter"})"},
      {"a setting that is not UTF-8", "{\"settings\": {\"a\": \"\xC3\", \"b\": 2}, \"paper\": \"letter\"}", "[]",
       R"({"settings":{"b":2},"paper":"letter"})"},
      {"a key that is not UTF-8", "{\"\xFE\": 1, \"paper\": \"letter\"}", "[]", R"({"paper":"letter"})"},
      {"recent files that are no list", "{\"recent_files\": 5, \"paper\": \"letter\"}", "[]",
       R"({"recent_files":[],"paper":"letter"})"},
      {"recent entries that are no path", "{\"recent_files\": [3, \"/a.psf9\", null], \"paper\": \"letter\"}",
       R"(["/a.psf9"])", R"({"recent_files":["/a.psf9"],"paper":"letter"})"},
      {"paths and settings of the wrong kind",
       "{\"last_opened\": 3, \"skipped_version\": [1], \"settings\": \"x\", \"paper\": \"letter\"}", "[]",
       R"({"last_opened":null,"skipped_version":null,"settings":{},"paper":"letter"})"},
      {"a noncharacter written by the teacher stays", "{\"recent_files\": [\"/\xEF\xBF\xBF\\ufdd0.psf9\", \"/\xFF\"], \"paper\": \"letter\"}",
       "[\"/\xEF\xBF\xBF\xEF\xB7\x90.psf9\"]", "{\"recent_files\":[\"/\xEF\xBF\xBF\xEF\xB7\x90.psf9\"],\"paper\":\"letter\"}"},
  };
  for (const auto& c : cases) {
    write_settings(c.bytes);
    const Json read = load_user_config();
    EXPECT_EQ(read["paper"], "letter") << c.name;
    EXPECT_EQ(read["recent_files"].dump(), c.recent_files) << c.name;
    EXPECT_EQ(read.size(), 7u) << c.name;
    Json file;
    EXPECT_NO_THROW(file = read_settings_file()) << c.name;
    EXPECT_EQ(file.dump(), c.file) << c.name;
    EXPECT_EQ(settings_bytes(), c.bytes) << c.name;  // reading never writes
  }
}

TEST_F(ConfigTest, ReaderKeepsWrongTypedValuesItDoesNotUseAndTableOrder) {
  // paper has the wrong kind but is kept as it stands, and the answer follows the default key
  // order rather than the file's order.
  write_settings(R"({"paper": 3, "recent_files": ["/a.psf9"], "dark_mode": true})");
  const Json read = load_user_config();
  EXPECT_EQ(read.dump(),
            R"({"recent_files":["/a.psf9"],"last_opened":null,"skipped_version":null,"dark_mode":true,)"
            R"("welcomed":false,"last_class":null,"paper":3})");
}

// A file that cannot be read as settings at all is moved to a free name
// beside it, byte for byte, before a new one is written; an earlier kept file
// is never replaced.
TEST_F(ConfigTest, AFileThatCannotBeReadIsKeptAsideBeforeANewOneIsWritten) {
  // More than a mebibyte of text in one value, which this case expects to exceed
  // MAX_SETTINGS_BYTES.
  const std::string too_large = "{\"paper\": \"letter\", \"x\": \"" + std::string(1 << 20, 'a') + "\"}";
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;  // part of read_settings_file's failure
  } cases[] = {
      {"a list", "[1, 2]", "a list"},
      {"not JSON", "{\"paper\": ", "not a settings file"},
      {"bytes that are not UTF-8 outside any text", "{\"paper\": \"letter\"}\xFF", "not a settings file"},
      {"larger than any settings file", too_large, "larger than"},
  };
  const std::string kept = config_path() + ".unreadable";
  std::vector<std::string> kept_names;
  for (const auto& c : cases) {
    write_settings(c.bytes);
    try {
      read_settings_file();
      ADD_FAILURE() << c.name;
    } catch (const SettingsUnreadable& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
    // A file that cannot be read falls back to the default paper.
    EXPECT_EQ(load_user_config()["paper"], "folio") << c.name;
    // Saving succeeds despite the unreadable file, which is first moved aside.
    EXPECT_EQ(save_user_config({{"skipped_version", "1.0.7"}})["skipped_version"], "1.0.7") << c.name;
    // The first kept file takes the plain name and later ones take "-2", "-3" and so on; for
    // example, with one name already kept, size() + 1 gives "-2".
    const std::string name = kept_names.empty() ? kept : kept + "-" + std::to_string(kept_names.size() + 1);
    kept_names.push_back(name);
    ASSERT_TRUE(fs::exists(name)) << c.name;
    EXPECT_EQ(base::read_file(name), c.bytes) << c.name;
    // After the move, the newly written file is readable and holds the saved key.
    EXPECT_EQ(read_settings_file()["skipped_version"], "1.0.7") << c.name;
  }
  // A write that fails puts the unreadable file back where it was.
  write_settings("[3]");
  // The atomic write throws ENOSPC at its Write step, as a full disk would, after the unreadable
  // file has already been moved aside.
  EXPECT_THROW(write_settings_file(new_file_config(), {.before_step =
                                                           [](base::WriteStep step) {
                                                             if (step == base::WriteStep::Write)
                                                               throw std::system_error(ENOSPC, std::generic_category());
                                                           }}),
               std::system_error);
  // The failed write puts "[3]" back under the settings name, and no fifth kept name is left
  // behind.
  EXPECT_EQ(settings_bytes(), "[3]");
  EXPECT_FALSE(fs::exists(kept + "-" + std::to_string(kept_names.size() + 1)));
  // A working write moves "[3]" to the next free name, "-5", since four names are already kept.
  write_settings_file(new_file_config());
  kept_names.push_back(kept + "-" + std::to_string(kept_names.size() + 1));
  // Each earlier kept file is still whole.
  for (std::size_t i = 0; i + 1 < kept_names.size(); ++i) EXPECT_EQ(base::read_file(kept_names[i]), cases[i].bytes);
  EXPECT_EQ(base::read_file(kept_names.back()), "[3]");
  // A readable file, or none, is written over as always: nothing is kept aside.
  fs::remove(config_path());
  // With no file, or a readable one, nothing is moved aside, so the answer is empty both times.
  EXPECT_FALSE(write_settings_file(new_file_config()));
  EXPECT_FALSE(write_settings_file(new_file_config()));
  // The folder holds only the settings file and the five kept files: six entries.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(config_path()).parent_path()), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(kept_names.size() + 1));
}

TEST_F(ConfigTest, NoWriteMakesAFileLargerThanAnySettingsFile) {
  write_settings_file(new_file_config());
  const std::string before = settings_bytes();
  Json huge = new_file_config();
  // A mebibyte of notes in one setting is expected to make the file text too large.
  huge["settings"] = {{"notes", std::string(1 << 20, 'a')}};
  EXPECT_THROW(write_settings_file(huge), std::length_error);
  EXPECT_EQ(settings_bytes(), before);
  // save_user_config does not throw on an oversized value: it answers the merged keys, and the
  // file keeps its old bytes.
  EXPECT_EQ(save_user_config({{"last_class", std::string(1 << 20, 'a')}})["paper"], "folio");
  EXPECT_EQ(settings_bytes(), before);
}

TEST_F(ConfigTest, WriterWritesExactBytesAndKeepsUnknownKeys) {
  write_settings(R"({"settings": {"theme": "x"}, "paper": "letter"})");
  // "junk" is not a known key and is dropped, while the file's unknown "settings" key is carried
  // over after the seven known keys.
  Json patch = {{"skipped_version", "1.0.7"}, {"junk", 1}, {"recent_files", {"C:/a/\xC3\xB1.psf9"}}};
  const Json answer = save_user_config(patch);
  EXPECT_EQ(answer.size(), 7u);
  EXPECT_EQ(answer["skipped_version"], "1.0.7");
  EXPECT_EQ(settings_bytes(),
            "{\n"
            "    \"recent_files\": [\n"
            "        \"C:/a/\\u00f1.psf9\"\n"
            "    ],\n"
            "    \"last_opened\": null,\n"
            "    \"skipped_version\": \"1.0.7\",\n"
            "    \"dark_mode\": false,\n"
            "    \"welcomed\": false,\n"
            "    \"last_class\": null,\n"
            "    \"paper\": \"letter\",\n"
            "    \"settings\": {\n"
            "        \"theme\": \"x\"\n"
            "    }\n"
            "}");
  // Reading turns the escape back into the UTF-8 bytes that were saved.
  EXPECT_EQ(load_user_config()["recent_files"][0], "C:/a/\xC3\xB1.psf9");
}

TEST_F(ConfigTest, WriterEscapesBeyondTheBasicPlaneAsSurrogatePair) {
  save_user_config({{"last_class", "\xF0\x9F\x98\x80"}});
  EXPECT_NE(settings_bytes().find("\"\\ud83d\\ude00\""), std::string::npos);
}

TEST_F(ConfigTest, WriterRefusesNonMapsAndNeverFails) {
  EXPECT_THROW(save_user_config(Json::array()), std::invalid_argument);
  // Null is refused like a list, because only a map can be merged.
  EXPECT_THROW(save_user_config(Json()), std::invalid_argument);
  // A file where the settings folder should be: both still answer.
  fs::create_directories(root_ / "home/.config");
  std::ofstream(root_ / "home/.config/ParvelaSF9") << "x";
  // With a file where the settings folder should be, reading answers the defaults.
  EXPECT_EQ(load_user_config().dump(), default_config().dump());
  // Writing fails here, but the answer still holds the patched value.
  EXPECT_EQ(save_user_config({{"paper", "a4"}})["paper"], "a4");
}

TEST_F(ConfigTest, WholeFileReaderAndWriter) {
  // With no file yet, reading throws instead of answering defaults as load_user_config does.
  EXPECT_THROW(read_settings_file(), std::exception);  // no file yet
  write_settings_file(new_file_config());
  // new_file_config holds just two keys, so the whole file is known byte for byte.
  EXPECT_EQ(settings_bytes(), "{\n    \"recent_files\": [],\n    \"last_opened\": null\n}");
  EXPECT_EQ(read_settings_file().dump(), new_file_config().dump());
  // Anything but a map is refused and the file keeps what it held.
  for (const Json& value : {Json::array({1}), Json("x"), Json(), Json(1.5)}) {
    EXPECT_THROW(write_settings_file(value), std::invalid_argument) << value.dump();
    // A refused value leaves the file unchanged.
    EXPECT_EQ(read_settings_file().dump(), new_file_config().dump());
  }
  const struct {
    const char* bytes;
    const char* reason;  // part of the failure's text; nullptr: reads
  } cases[] = {
      {"\xEF\xBB\xBF{}", nullptr},
      {"[1, 2]", "a list"},
      {"{} {}", "not a settings file"},
      {"", "not a settings file"},
  };
  for (const auto& c : cases) {
    write_settings(c.bytes);
    if (!c.reason) {
      EXPECT_EQ(read_settings_file(), Json::object());
      continue;
    }
    try {
      read_settings_file();
      ADD_FAILURE() << c.bytes;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(ConfigTest, WritersShareOneLockAndKeepEachOthersKeys) {
  write_settings_file(new_file_config());
  // Odd threads save through save_user_config, while even threads take the lock themselves and
  // write their own keys: 4 threads times 10 gives 40 keys, all expected at the end.
  constexpr int THREADS = 8, EACH = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < EACH; ++i) {
        if (t % 2) {
          save_user_config({{"skipped_version", std::to_string(t) + "." + std::to_string(i)}});
        } else {
          // The application core's read-change-write of its own key.
          auto lock = lock_settings();
          Json file = read_settings_file();
          file["k" + std::to_string(t) + "_" + std::to_string(i)] = i;
          write_settings_file(file);
        }
      }
    });
  for (auto& thread : threads) thread.join();
  const Json file = read_settings_file();
  for (int t = 0; t < THREADS; t += 2)
    for (int i = 0; i < EACH; ++i) EXPECT_TRUE(file.contains("k" + std::to_string(t) + "_" + std::to_string(i)));
  // All odd threads wrote this key, so it must hold one of their strings, whichever came last.
  EXPECT_TRUE(file["skipped_version"].is_string());
}

TEST_F(ConfigTest, FontLookupOverInjectedCandidates) {
  const fs::path fonts = root_ / "fonts";
  fs::create_directories(fonts / "folder.ttf");
  auto make = [&](const char* name, std::uintmax_t size) {
    // Creates an empty file, then sets its size without writing any data.
    std::ofstream(fonts / name).close();
    fs::resize_file(fonts / name, size);
    return (fonts / name).string();
  };
  const std::string office = make("office.ttf", 100);
  const std::string system = make("system.ttf", 100);
  // A size exactly at the limit is accepted, because only sizes above MAX_FONT_BYTES are passed
  // over.
  const std::string exact = make("exact.ttf", MAX_FONT_BYTES);
  const std::string big = make("big.ttf", MAX_FONT_BYTES + 1);
  const std::string folder = (fonts / "folder.ttf").string();
  const std::string missing = (fonts / "missing.ttf").string();
  // Lets a candidate name the fonts folder through a variable that expand_vars replaces.
  setenv("SF9_FONTS", fonts.c_str(), 1);

  const struct {
    const char* name;
    std::vector<std::string> candidates;
    std::optional<std::string> expected;
  } cases[] = {
      {"oldenglish", {office, system}, office},
      {"OldEnglish", {office, system}, office},
      {"OLDENGLISH", {missing, system}, system},
      {" oldenglish", {office}, std::nullopt},
      {"OLDENGL\xC4\xB0SH", {office}, std::nullopt},  // "İ" lowers to "i" and a combining dot
      {"", {office}, std::nullopt},
      {"oldenglish", {exact, office}, exact},
      {"oldenglish", {big, system}, system},
      {"oldenglish", {folder, system}, system},
      {"oldenglish", {"$SF9_FONTS/system.ttf"}, system},
      {"oldenglish", {big, folder, missing}, std::nullopt},
  };
  for (const auto& c : cases) {
    const FontTable table = {{"oldenglish", c.candidates}};
    EXPECT_EQ(find_system_font_in(c.name, table), c.expected) << "'" << c.name << "' " << c.candidates[0];
  }
  // A name missing from the table answers nothing.
  EXPECT_EQ(find_system_font_in("other", {{"oldenglish", {office}}}), std::nullopt);
}

}  // namespace
}  // namespace sf9::config
