/*
 * Exercises ClosingMachine through a FakeWindow and RecordedHooks. RecordedHooks holds started
 * daemons until run_daemons and records exit codes and sleeps. Each test requests a close, which
 * runs the closing handler, then pushes the dialog's answer before running the daemons so the
 * pending question can read it. The fixture's own ClosingFlags keep tests apart. The one exception
 * is the test of the process-wide flags, which resets them when it is done.
 */
#include "doc_lock/doc_lock.h"
#include "logic/closing.h"
#include "logic/logic.h"
#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::RecordedHooks;
using testing::TempHome;
namespace fs = std::filesystem;

// One window with the closing handler, as run_app hooks it.
class ClosingTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    // The cast assumes the toolkit's windows are FakeWindow, which is what lets tests push answers
    // and read the recorded questions.
    window = std::static_pointer_cast<FakeWindow>(toolkit.create_window({}));
    // make_shared is required: on_closing calls shared_from_this, which needs the machine to be
    // owned by a shared_ptr.
    machine = std::make_shared<ClosingMachine>(toolkit, flags, recorded.hooks());
    // The handler captures its own copy of the shared_ptr, so the machine lives as long as the
    // window's handler.
    window->on_closing([m = machine] { return m->on_closing(); });
  }

  size_t questions() const { return window->confirmations().size(); }

  ClosingFlags flags;
  RecordedHooks recorded;
  std::shared_ptr<FakeWindow> window;
  std::shared_ptr<ClosingMachine> machine;
};

TEST_F(ClosingTest, ACloseRequestIsRefusedAndAsksOnItsOwnThread) {
  EXPECT_FALSE(window->request_close());
  EXPECT_TRUE(flags.close_in_progress);
  EXPECT_EQ(recorded.pending_daemons(), 1u);
  // The handler only sets the flag and queues one daemon; the question is shown only when
  // run_daemons runs it.
  EXPECT_EQ(questions(), 0u);  // the question is the thread's, not the handler's
  window->push_confirm_answer(false);
  recorded.run_daemons();
  ASSERT_EQ(questions(), 1u);
  EXPECT_EQ(window->confirmations()[0], std::make_pair(std::string("Exit Application"),
                                                       std::string("Are you sure you want to exit?")));
}

TEST_F(ClosingTest, WhileAskingFurtherRequestsAreRefusedWithoutASecondQuestion) {
  EXPECT_FALSE(window->request_close());
  // The first request's exchange(true) already set the flag, so these later requests return false
  // without queuing another daemon.
  EXPECT_FALSE(window->request_close());
  EXPECT_FALSE(window->request_close());
  EXPECT_EQ(recorded.pending_daemons(), 1u);
  window->push_confirm_answer(false);
  recorded.run_daemons();
  EXPECT_EQ(questions(), 1u);
}

TEST_F(ClosingTest, NoKeepsTheWindowAndTheNextRequestAsksAgain) {
  window->request_close();
  window->push_confirm_answer(false);
  recorded.run_daemons();
  // A No clears close_in_progress; left set, the second request below would be refused without any
  // question.
  EXPECT_FALSE(flags.close_in_progress);
  EXPECT_FALSE(window->closed());
  EXPECT_TRUE(recorded.exits().empty());

  window->request_close();
  window->push_confirm_answer(false);
  recorded.run_daemons();
  EXPECT_EQ(questions(), 2u);
}

TEST_F(ClosingTest, YesReleasesEveryLockThenExitsWithZero) {
  configure_log();
  const fs::path document = root / "a.psf9";
  testing::write_text(document, "x");
  // Acquiring the lock writes "a.psf9.lock" beside the document; a Yes must remove it through
  // release_all before exit_now(0).
  ASSERT_EQ(doc_lock::acquire(doc_lock::document_key(document.string())).status, doc_lock::LockStatus::Ok);
  ASSERT_TRUE(fs::exists(document.string() + ".lock"));

  window->request_close();
  window->push_confirm_answer(true);
  recorded.run_daemons();
  EXPECT_EQ(recorded.exits(), std::vector<int>{0});
  EXPECT_FALSE(fs::exists(document.string() + ".lock"));
  EXPECT_NE(log_text().find("release_all(): all locks released"), std::string::npos);
  // exit_now is a recorded hook here, so nothing closes the fake window.
  EXPECT_FALSE(window->closed());  // the process ends under the window
}

TEST_F(ClosingTest, AQuestionThatCannotBeShownLeavesTheWindowClosable) {
  configure_log();
  window->request_close();
  // An empty answer makes confirm throw. The catch must log at ERROR and clear the flag, and the
  // second request below proves the window can still be closed.
  window->push_confirm_answer(std::nullopt);  // the dialog fails to open
  recorded.run_daemons();
  EXPECT_FALSE(flags.close_in_progress);
  EXPECT_TRUE(recorded.exits().empty());
  EXPECT_NE(log_text().find("ERROR sf9: the exit question could not be shown"), std::string::npos);

  window->request_close();
  window->push_confirm_answer(true);
  recorded.run_daemons();
  EXPECT_EQ(recorded.exits(), std::vector<int>{0});
}

// The page's last window title decides which question is asked, and what
// Enter answers: with unsaved changes Enter keeps the window.
TEST_F(ClosingTest, UnsavedChangesAskAQuestionWhoseEnterKeepsTheWindow) {
  struct Case {
    const char* what;
    bool unsaved;
    const char* question;
    DefaultAnswer enter;
    bool exits_on_enter;
  };
  const Case cases[] = {
      {"nothing unsaved", false, EXIT_QUESTION, DefaultAnswer::Yes, true},
      {"unsaved changes", true, EXIT_UNSAVED_QUESTION, DefaultAnswer::No, false},
  };
  for (const Case& c : cases) {
    ClosingFlags own;
    RecordedHooks hooks;
    FakeToolkit kit;
    auto win = std::static_pointer_cast<FakeWindow>(kit.create_window({}));
    // Each case gets fresh flags, hooks and toolkit, so nothing carries between them. The
    // `unsaved` lambda captures the case by reference.
    auto m = std::make_shared<ClosingMachine>(kit, own, hooks.hooks(), [&] { return c.unsaved; });
    win->on_closing([m] { return m->on_closing(); });
    win->request_close();
    // Enter takes the question's default. With unsaved changes the default is No, so no exit is
    // recorded.
    win->push_confirm_enter();
    hooks.run_daemons();
    ASSERT_EQ(win->confirmations().size(), 1u) << c.what;
    EXPECT_EQ(win->confirmations()[0].first, "Exit Application") << c.what;
    EXPECT_EQ(win->confirmations()[0].second, c.question) << c.what;
    // The plain question is asked without a default argument, and the fake records Yes for it.
    EXPECT_EQ(win->confirm_defaults()[0], c.enter) << c.what;
    EXPECT_EQ(hooks.exits().size(), c.exits_on_enter ? 1u : 0u) << c.what;
    // Kept open: a later close asks again.
    if (!c.exits_on_enter) EXPECT_FALSE(own.close_in_progress.load()) << c.what;
  }
  EXPECT_NE(std::string(EXIT_UNSAVED_QUESTION).find("unsaved changes"), std::string::npos);
}

TEST_F(ClosingTest, YesToTheUnsavedQuestionStillExits) {
  // This machine is not hooked to any window; its confirm asks the toolkit's first window, the
  // fixture's, which `other` refers to.
  auto m = std::make_shared<ClosingMachine>(toolkit, flags, recorded.hooks(), [] { return true; });
  auto other = std::static_pointer_cast<FakeWindow>(toolkit.windows().front());
  m->on_closing();
  other->push_confirm_answer(true);
  recorded.run_daemons();
  EXPECT_EQ(recorded.exits(), std::vector<int>{0});
}

TEST_F(ClosingTest, InstallingLetsEveryCloseThrough) {
  flags.updater_installing = true;
  // With updater_installing set, on_closing returns true at once, so the window closes, no daemon
  // is queued and the toolkit holds no window.
  EXPECT_TRUE(window->request_close());
  EXPECT_TRUE(window->closed());
  EXPECT_EQ(recorded.pending_daemons(), 0u);
  EXPECT_TRUE(toolkit.windows().empty());
}

TEST_F(ClosingTest, InstallingWinsEvenWhileTheQuestionIsOpen) {
  window->request_close();
  // The question is still pending, with its daemon not yet run and close_in_progress set.
  // on_closing tests updater_installing first, so the destroy below still passes.
  flags.updater_installing = true;
  window->destroy();  // the updater's destroy goes through the closing handler
  EXPECT_TRUE(window->closed());
}

TEST_F(ClosingTest, AllowCloseWithoutPromptSetsTheProcessFlag) {
  ClosingFlags& process = process_closing_flags();
  // These flags live for the whole process and are shared by every test, so the test puts them
  // back to false at its end.
  EXPECT_FALSE(process.updater_installing);
  allow_close_without_prompt();
  EXPECT_TRUE(process.updater_installing);
  process.updater_installing = false;
}

TEST_F(ClosingTest, ForceCloseEndsTheProcessFromEveryState) {
  configure_log();
  for (const char* state : {"open", "asking", "installing"}) {
    // Each pass sets one state on the fixture's flags and locks a fresh document. force_close must
    // answer null before anything exits, then its daemon sleeps 150 ms, exits with 0 and leaves no
    // lock file, whatever the state.
    flags.close_in_progress = std::string(state) == "asking";
    flags.updater_installing = std::string(state) == "installing";
    const fs::path document = root / (std::string(state) + ".psf9");
    testing::write_text(document, "x");
    ASSERT_EQ(doc_lock::acquire(doc_lock::document_key(document.string())).status, doc_lock::LockStatus::Ok);

    RecordedHooks fresh;
    Api api(toolkit, resources, fresh.hooks());
    EXPECT_TRUE(api.force_close().is_null()) << state;
    EXPECT_TRUE(fresh.exits().empty()) << "answers before it exits: " << state;
    fresh.run_daemons();
    EXPECT_EQ(fresh.sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(150)}) << state;
    EXPECT_EQ(fresh.exits(), std::vector<int>{0}) << state;
    EXPECT_FALSE(fs::exists(document.string() + ".lock")) << state;
  }
}

}  // namespace
}  // namespace sf9::logic
