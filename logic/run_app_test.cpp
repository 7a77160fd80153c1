/*
 * Tests run_app_with on the fake toolkit inside a temporary home, with recorded hooks so that
 * daemons and exits are collected instead of carried out. The window exists only while the run's
 * loop is going, so each test schedules its checks through toolkit.during_run and inspects what it
 * captured after run returns. The tests cover the window the run opens and its bridge, the event
 * loop options, the closing handler, the exit question, the updater started on page loads, and the
 * document named on the command line.
 */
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
    // No start_updater is given, so the empty function starts nothing and these runs never reach
    // the network.
    return run_app_with(RunServices{toolkit, resources, flags, recorded.hooks()}, args);
  }
  ClosingFlags flags;
  RecordedHooks recorded;
};

TEST_F(RunAppTest, OneWindowOnTheSplashWithTheBridge) {
  std::shared_ptr<FakeWindow> seen;
  // The first window is captured from inside the run, where it exists.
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
  // A frozen build turns debugging off. Each round uses a fresh toolkit so that the run options it
  // reads belong to that round alone.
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
    // false means the close was held back. The handler marks a close in progress and leaves one
    // daemon pending, which is checked after the run.
    EXPECT_FALSE(window->request_close());
    EXPECT_TRUE(flags.close_in_progress);
  });
  run({});
  EXPECT_EQ(recorded.pending_daemons(), 1u);
}

// The exit question follows the page's last window title: dirty, then saved.
TEST_F(RunAppTest, TheExitQuestionFollowsThePagesLastTitle) {
  std::shared_ptr<FakeWindow> window;
  toolkit.during_run([&] { window = toolkit.first_window(); });
  auto api = run({});
  ASSERT_TRUE(window);
  const auto bridge = window->options().bridge;
  struct Step {
    const char* args;
    const char* question;
  };
  // A title marked dirty (second element true) asks the unsaved question even when the name is
  // null. A clean title, or no arguments at all, asks the plain exit question.
  for (const Step& step : {Step{R"(["Rizal.psf9", true])", EXIT_UNSAVED_QUESTION},
                           Step{R"([null, true])", EXIT_UNSAVED_QUESTION},
                           Step{R"(["Rizal.psf9", false])", EXIT_QUESTION},
                           Step{R"([])", EXIT_QUESTION}}) {
    ASSERT_EQ(bridge->call("set_window_title", step.args).text, "true") << step.args;
    flags.close_in_progress = false;  // a recorded exit leaves the test's process running
    window->request_close();
    // Enter is queued before the daemons run, so the closing daemon finds its answer when it asks.
    window->push_confirm_enter();
    recorded.run_daemons();
    ASSERT_FALSE(window->confirmations().empty());
    EXPECT_EQ(window->confirmations().back().second, step.question) << step.args;
  }
  // Enter kept the window twice (unsaved), then exited twice.
  EXPECT_EQ(recorded.exits(), (std::vector<int>{0, 0}));
}

TEST_F(RunAppTest, EveryPageLoadStartsTheUpdaterWithTheWindow) {
  std::vector<std::shared_ptr<updater::AppWindow>> started;
  toolkit.during_run([&] { toolkit.first_window()->fire_loaded(); });
  run_app_with(RunServices{toolkit, resources, flags, recorded.hooks(),
                           [&](std::shared_ptr<updater::AppWindow> w) { started.push_back(w); }},
               {});
  ASSERT_EQ(started.size(), 2u);  // the run's own load and the one fired meanwhile
  auto window = toolkit.first_window();
  // The window given to the updater forwards scripts to the fake window.
  started[0]->run_script("window.ParvelaUpdater && 1");
  EXPECT_EQ(window->scripts().back(), "window.ParvelaUpdater && 1");
  // The quiet close for an install passes without the exit question.
  started[0]->allow_close_without_prompt();
  EXPECT_TRUE(flags.updater_installing);
  // With updater_installing set, destroy closes the window and leaves no closing daemon behind.
  started[0]->destroy();
  EXPECT_TRUE(window->closed());
  EXPECT_EQ(recorded.pending_daemons(), 0u);
}

TEST_F(RunAppTest, TheApiKnowsTheCommandLineDocument) {
  const std::string document = (root / "a.json").string();
  testing::write_text(document, R"({"parvela_sf9": true})");
  ::testing::internal::CaptureStdout();
  const auto api = run({document});
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(api->init_file_path(), document);
  // A .json file whose parvela_sf9 is a bare true is reported as coming from the legacy form.
  EXPECT_TRUE(api->init_from_legacy());
}

}  // namespace
}  // namespace sf9::logic
