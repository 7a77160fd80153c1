#include "logic/bridge.h"
#include "logic/operations.h"
#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

class BridgeTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    api = std::make_shared<Api>(toolkit, resources);
    bridge = std::make_unique<ApiBridge>(api);
  }
  std::shared_ptr<Api> api;
  std::unique_ptr<ApiBridge> bridge;
};

TEST_F(BridgeTest, AnswersAreJsonText) {
  const BridgeReply reply = bridge->call("set_setting", R"(["name", "Señora"])");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.text, R"({"ok":true,"settings":{"name":"Señora"}})");
}

TEST_F(BridgeTest, RefusedCalls) {
  struct Case {
    const char* operation;
    const char* args;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"no_such_operation", "[]", "there is no bridge operation 'no_such_operation'"},
      {"set_setting", R"(["paper"])", "set_setting() takes 2 arguments but 1 were given"},
      {"get_settings", "[1]", "get_settings() takes 0 arguments but 1 were given"},
      {"set_window_title", "[1, 2, 3]", "set_window_title() takes 0 to 2 arguments but 3 were given"},
      {"get_settings", "{}", "the arguments of a bridge call must be a JSON array"},
  };
  for (const auto& c : cases) {
    const BridgeReply reply = bridge->call(c.operation, c.args);
    EXPECT_FALSE(reply.ok) << c.operation;
    EXPECT_EQ(reply.text, c.text) << c.operation;
  }
  EXPECT_FALSE(bridge->call("get_settings", "not json").ok);
}

TEST_F(BridgeTest, AFailingOperationRejectsWithItsText) {
  write_config("[]");
  const BridgeReply reply = bridge->call("get_settings", "[]");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "the settings file holds a list, not a map");
}

TEST_F(BridgeTest, LoneSurrogatesBecomeReplacementCharacters) {
  const BridgeReply reply = bridge->call("set_setting", R"(["k", "a\ud800b"])");
  ASSERT_TRUE(reply.ok) << reply.text;
  EXPECT_EQ(api->get_settings()["k"], "a\xEF\xBF\xBD" "b");
}

TEST_F(BridgeTest, OmittedOptionalArgumentsArriveAsNull) {
  toolkit.create_window({});
  EXPECT_EQ(bridge->call("set_window_title", "[]").text, "true");
  EXPECT_EQ(toolkit.first_window()->title(), "Parvela Automated SF9 1.0.6");
}

TEST_F(BridgeTest, ThePageSeesEveryOperationOfTheApplication) {
  const auto names = bridge->operations();
  const std::vector<std::string> all{
      "build_output",     "dismiss_update",          "ensure_config",       "export_output",
      "force_close",      "forget_recent_file",      "get_app_version",     "get_art",
      "get_help_file_path", "get_init_state",        "get_settings",        "get_system_font",
      "get_update_state", "list_recent",             "load_data_from_path", "load_main_html",
      "open_file_dialog", "open_in_default_browser", "open_installer",      "patch_config",
      "read_config",      "read_sf1",                "read_sf1_dialog",     "remove_recent_file",
      "save_config_file", "save_data_to_path",       "save_file_as_dialog", "save_template_dialog",
      "set_setting",      "set_window_title",        "skip_version",        "start_download",
      "update_recent_files"};
  EXPECT_EQ(names, all);
}

}  // namespace
}  // namespace sf9::logic
