#include "logic/run_app.h"
#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::RecordedHooks;
using testing::TempHome;
namespace fs = std::filesystem;

class RunAppTest : public TempHome {
 protected:
  std::shared_ptr<Api> run(const std::vector<std::string>& args) {
    return run_app_with(RunServices{toolkit, resources, flags, recorded.hooks()}, args);
  }
  ClosingFlags flags;
  RecordedHooks recorded;
};

TEST_F(RunAppTest, OneWindowOnTheSplashWithTheBridge) {
  std::shared_ptr<FakeWindow> seen;
  toolkit.during_run([&] { seen = toolkit.first_window(); });
  run({});
  ASSERT_TRUE(seen);
  const WindowOptions options = seen->options();
  EXPECT_EQ(options.title, "Parvela Automated SF9 1.0.6");
  EXPECT_EQ(options.html, resources.skeleton_html);
  EXPECT_EQ(options.width, 1200);
  EXPECT_EQ(options.height, 900);
  EXPECT_TRUE(options.resizable);
  ASSERT_TRUE(options.bridge);
  EXPECT_EQ(options.bridge->call("get_app_version", "[]").text, "\"1.0.6\"");
  EXPECT_TRUE(toolkit.error_boxes().empty());
}

TEST_F(RunAppTest, TheEventLoopSettings) {
  for (const bool frozen : {false, true}) {
    resources.is_frozen = frozen;
    FakeToolkit fresh;
    run_app_with(RunServices{fresh, resources, flags, recorded.hooks()}, {});
    const auto loop = fresh.run_options();
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->debug, !frozen);
    EXPECT_FALSE(loop->private_mode);
    EXPECT_EQ(loop->storage_path, (fs::path(config::app_data_dir()) / "webview").string());
  }
}

TEST_F(RunAppTest, TheClosingHandlerIsHooked) {
  toolkit.during_run([&] {
    auto window = toolkit.first_window();
    EXPECT_FALSE(window->request_close());
    EXPECT_TRUE(flags.close_in_progress);
  });
  run({});
  EXPECT_EQ(recorded.pending_daemons(), 1u);
}

TEST_F(RunAppTest, TheApiKnowsTheCommandLineDocument) {
  const std::string document = (root / "a.json").string();
  testing::write_text(document, R"({"parvela_sf9": true})");
  ::testing::internal::CaptureStdout();
  const auto api = run({document});
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(api->init_file_path, document);
  EXPECT_TRUE(api->init_from_legacy);
}

}  // namespace
}  // namespace sf9::logic
