#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/system/atomic_file.h"
#include "base/testing/test_env.h"
#include "config/config.h"

namespace sf9::config {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using base::testing::set_env;
using base::testing::unset_env;

// The settings folder is one for the whole machine; CTest runs these cases one
// at a time (and the Wine runner points C:\Users\Public at a scratch folder).
const fs::path kPublicSlug = "C:\\Users\\Public\\ParvelaSF9";

// Every case has its own user profile, no LOCALAPPDATA and no settings folder.
class WindowsConfigTest : public ::testing::Test {
 protected:
  WindowsConfigTest() { base::testing::forget_machine_settings(); }
  ~WindowsConfigTest() override { base::testing::forget_machine_settings(); }

  const base::testing::TempHome home_{"config", {.home = "profile", .local = nullptr}};
  const fs::path& root_ = home_.path();
};

TEST_F(WindowsConfigTest, SettingsFolderIsTheFixedPublicOne) {
  EXPECT_EQ(config_dir(), "C:\\Users\\Public\\ParvelaSF9");
  EXPECT_TRUE(fs::is_directory(kPublicSlug));
  fs::remove_all(kPublicSlug);
  // LOCALAPPDATA and the profile never move it.
  set_env("LOCALAPPDATA", (root_ / "local").string());
  EXPECT_EQ(config_path(), "C:\\Users\\Public\\ParvelaSF9\\config.json");
  EXPECT_TRUE(fs::is_directory(kPublicSlug));
  EXPECT_FALSE(fs::exists(kPublicSlug / "config.json"));
}

TEST_F(WindowsConfigTest, DataFolderFollowsLocalAppDataThenTheProfile) {
  const std::string profile_slug = (root_ / "profile").string() + "\\ParvelaSF9";
  const struct {
    const char* local;  // nullptr: unset
    std::string expected;
  } cases[] = {
      {nullptr, profile_slug},
      {"", profile_slug},
      {"LOCAL", (root_ / "LOCAL").string() + "\\ParvelaSF9"},
  };
  for (const auto& c : cases) {
    if (c.local == nullptr || !*c.local)
      unset_env("LOCALAPPDATA");  // the CRT cannot hold an empty variable: unset is what an empty one reads as
    else
      set_env("LOCALAPPDATA", (root_ / c.local).string());
    EXPECT_EQ(app_data_dir(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    EXPECT_EQ(updates_dir(), c.expected + "\\updates");
    EXPECT_EQ(updates_dir(), c.expected + "\\updates");  // a second call is no error
    EXPECT_EQ(log_path(), c.expected + "\\updater.log");
    EXPECT_FALSE(fs::exists(log_path()));
  }
}

TEST_F(WindowsConfigTest, FileInThePublicFolderWayPassesThePlatformError) {
  fs::create_directories(kPublicSlug.parent_path());
  std::ofstream(kPublicSlug) << "x";
  EXPECT_THROW(config_dir(), fs::filesystem_error);
  EXPECT_THROW(config_path(), fs::filesystem_error);
  // The application starts all the same, told why the settings are not kept.
  const SettingsFolder blocked = settings_folder();
  EXPECT_EQ(blocked.path, kPublicSlug.string());
  ASSERT_TRUE(blocked.problem);
  EXPECT_NE(blocked.problem->find("a file stands where their folder should be (\"" + kPublicSlug.string() + "\")"),
            std::string::npos)
      << *blocked.problem;
  // The settings reader and writer still answer.
  EXPECT_EQ(load_user_config().dump(), default_config().dump());
  EXPECT_EQ(save_user_config({{"paper", "a4"}})["paper"], "a4");
  fs::remove(kPublicSlug);
}

TEST_F(WindowsConfigTest, SettingsFileHasWindowsLineEndingsAndReadsBack) {
  std::ofstream(config_path(), std::ios::binary) << R"({"settings": {"theme": "x"}, "paper": "letter"})";
  const Json answer = save_user_config({{"skipped_version", "1.0.7"}, {"recent_files", {"C:\\a\\\xC3\xB1.psf9"}}});
  EXPECT_EQ(answer["skipped_version"], "1.0.7");
  EXPECT_EQ(base::read_file(config_path()),
            "{\r\n"
            "    \"recent_files\": [\r\n"
            "        \"C:\\\\a\\\\\\u00f1.psf9\"\r\n"
            "    ],\r\n"
            "    \"last_opened\": null,\r\n"
            "    \"skipped_version\": \"1.0.7\",\r\n"
            "    \"dark_mode\": false,\r\n"
            "    \"welcomed\": false,\r\n"
            "    \"last_class\": null,\r\n"
            "    \"paper\": \"letter\",\r\n"
            "    \"settings\": {\r\n"
            "        \"theme\": \"x\"\r\n"
            "    }\r\n"
            "}");
  const Json read = load_user_config();
  EXPECT_EQ(read["recent_files"][0], "C:\\a\\\xC3\xB1.psf9");
  EXPECT_EQ(read["paper"], "letter");
}

TEST_F(WindowsConfigTest, FontLookupTriesTheOfficeCopiesBeforeTheSystemOne) {
  const std::vector<std::string> expected = {
      "C:\\Program Files\\Microsoft Office\\root\\vfs\\Fonts\\private\\OLDENGL.TTF",
      "C:\\Program Files (x86)\\Microsoft Office\\root\\vfs\\Fonts\\private\\OLDENGL.TTF",
      "C:\\Windows\\Fonts\\OLDENGL.TTF"};
  ASSERT_EQ(SYSTEM_FONTS().size(), 1u);
  EXPECT_EQ(SYSTEM_FONTS()[0].first, "oldenglish");
  EXPECT_EQ(SYSTEM_FONTS()[0].second, expected);

  // The system copy alone, then the 32-bit office copy in front of it.
  const fs::path system = expected[2], office32 = expected[1];
  ASSERT_FALSE(fs::exists(system));
  std::ofstream(system, std::ios::binary) << "font";
  EXPECT_EQ(find_system_font("OldEnglish"), expected[2]);
  fs::create_directories(office32.parent_path());
  std::ofstream(office32, std::ios::binary) << "font";
  EXPECT_EQ(find_system_font("oldenglish"), expected[1]);
  fs::remove(office32);
  fs::remove(system);
  EXPECT_EQ(find_system_font("oldenglish"), std::nullopt);
}

TEST_F(WindowsConfigTest, FontCandidatesExpandPercentReferences) {
  const fs::path fonts = root_ / "fonts";
  fs::create_directories(fonts);
  std::ofstream(fonts / "face.ttf") << "x";
  set_env("SF9_FONTS", fonts.string());
  EXPECT_EQ(find_system_font_in("oldenglish", {{"oldenglish", {"%SF9_FONTS%\\face.ttf"}}}),
            (fonts / "face.ttf").string());
  EXPECT_EQ(find_system_font_in("oldenglish", {{"oldenglish", {"%SF9_NO_SUCH_NAME%\\face.ttf"}}}), std::nullopt);
}

}  // namespace
}  // namespace sf9::config
