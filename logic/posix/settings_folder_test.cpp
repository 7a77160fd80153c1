// A settings folder that cannot be made (under the test's own HOME): the
// application starts on its default settings, the bridge answers every call,
// and the start state carries the sentence the page shows once.
#include <string>

#include "logic/bridge.h"
#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

class SettingsFolderTest : public TempHome {
 protected:
  // A plain file where the settings folder would be made.
  fs::path put_file_in_the_folders_place() {
    const fs::path folder = config::config_dir();  // made, to learn where it lies
    fs::remove_all(folder);
    testing::write_text(folder, "not a folder");
    return folder;
  }
  template <typename F>
  std::string stdout_of(F work) {
    ::testing::internal::CaptureStdout();
    work();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(SettingsFolderTest, AFileInTheFoldersPlaceStartsOnTheDefaults) {
  const fs::path folder = put_file_in_the_folders_place();
  configure_log();
  std::unique_ptr<Api> api;
  stdout_of([&] { api = std::make_unique<Api>(toolkit, resources); });
  ASSERT_TRUE(api->settings_problem());
  const std::string problem = *api->settings_problem();
  EXPECT_NE(problem.find("Your settings cannot be kept"), std::string::npos) << problem;
  EXPECT_NE(problem.find("\"" + folder.string() + "\""), std::string::npos) << problem;
  EXPECT_NE(problem.find("Move or rename that file"), std::string::npos) << problem;
  EXPECT_NE(log_text().find("WARNING sf9: the settings cannot be kept: "), std::string::npos) << log_text();

  Json state, settings, set, recent;
  stdout_of([&] {
    state = api->get_init_state();
    settings = api->get_settings();
    set = api->set_setting("paper", "a4");
    recent = api->list_recent();
  });
  EXPECT_EQ(state["open_home"], true);
  EXPECT_EQ(state["config"], Json::parse(R"({"recent_files": [], "last_opened": null})"));
  EXPECT_EQ(state["settings_problem"], problem);
  EXPECT_EQ(settings, Json::object());
  EXPECT_EQ(set["ok"], false);
  EXPECT_EQ(recent, Json::array());
  EXPECT_NE(api->load_main_html().find("window.__SF9_SETTINGS__ = {};"), std::string::npos);

  // Documents still save and open; only the recent files are not kept.
  const std::string doc = (root / "7-Rizal.psf9").string();
  Json saved, opened;
  stdout_of([&] {
    saved = api->save_data_to_path(R"({"parvela_sf9": {}})", doc, nullptr);
    opened = api->load_data_from_path(doc);
  });
  EXPECT_EQ(saved["status"], "success") << saved;
  EXPECT_EQ(opened["content"], R"({"parvela_sf9": {}})") << opened;
  // The file in the folder's place is the teacher's: never touched.
  EXPECT_EQ(base::read_file(folder), "not a folder");
}

TEST_F(SettingsFolderTest, AFileAboveTheFolderIsNamed) {
  const fs::path folder = config::config_dir();
  fs::remove_all(folder.parent_path());
  testing::write_text(folder.parent_path(), "a file named like the folder above");
  Api api(toolkit, resources);
  ASSERT_TRUE(api.settings_problem());
  EXPECT_NE(api.settings_problem()->find("the file \"" + folder.parent_path().string() + "\" stands in the way"),
            std::string::npos)
      << *api.settings_problem();
}

TEST_F(SettingsFolderTest, TheBridgeAnswersEveryCall) {
  put_file_in_the_folders_place();
  auto api = std::make_shared<Api>(toolkit, resources);
  ApiBridge bridge(api);
  for (const char* operation : {"get_init_state", "read_config", "get_settings", "list_recent", "ensure_config"}) {
    BridgeReply reply;
    stdout_of([&] { reply = bridge.call(operation, "[]"); });
    EXPECT_TRUE(reply.ok) << operation << ": " << reply.text;
  }
  BridgeReply set;
  stdout_of([&] { set = bridge.call("set_setting", R"(["paper", "a4"])"); });
  EXPECT_EQ(set.text, R"({"ok":false,"settings":{}})");
}

TEST_F(SettingsFolderTest, AFolderThatCanBeMadeHasNoProblem) {
  Api api(toolkit, resources);
  EXPECT_FALSE(api.settings_problem());
  EXPECT_FALSE(api.get_init_state().contains("settings_problem"));
}

}  // namespace
}  // namespace sf9::logic
