/*
 * Checks ApiBridge end to end over an Api built from the fixture's toolkit and resources,
 * comparing each BridgeReply's ok flag and exact text. Refused calls must answer their reason as
 * text rather than throw. Deep arguments must be refused on a thread with a small stack. Lone
 * surrogates must be stored as U+FFFD. The bridge's operation names must match a fixed list.
 */
#include "logic/bridge.h"

#ifndef _WIN32
#include <pthread.h>
#endif

#include <functional>
#include <thread>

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
    // The fixture keeps its own pointer to the Api beside the bridge's shared one, so tests can
    // read settings straight from the Api after a bridge call.
    api = std::make_shared<Api>(toolkit, resources);
    bridge = std::make_unique<ApiBridge>(api);
  }
  std::shared_ptr<Api> api;
  std::unique_ptr<ApiBridge> bridge;
};

TEST_F(BridgeTest, AnswersAreTheOperationsValues) {
  const BridgeReply reply = bridge->call("set_setting", R"(["name", "Señora"])");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.text, R"({"ok":true,"settings":{"name":"Señora"}})");
}

TEST_F(BridgeTest, RefusedCalls) {
  struct Case {
    std::string operation;
    const char* args;
    const char* text;
  };
  // The embedded-NUL name is built with an explicit length of 16 ("load_main_html" is 14, then
  // '\0' and 'x'), so the NUL survives into the string and the refusal must show it as \x00. The
  // name holding an apostrophe is expected back in double quotes.
  const std::vector<Case> cases = {
      {"no_such_operation", "[]", "there is no bridge operation 'no_such_operation'"},
      {std::string("load_main_html\0x", 16), "[]", "there is no bridge operation 'load_main_html\\x00x'"},
      {"it's", "[]", "there is no bridge operation \"it's\""},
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
  // Text that is not JSON is refused too; only the flag is checked because its reason text is not
  // pinned here.
  EXPECT_FALSE(bridge->call("get_settings", "not json").ok);
}

// Runs `work` on a thread whose stack is far smaller than a default one, as
// a worker's may be on another system.
void on_small_stack(std::function<void()> work) {
#ifdef _WIN32
  std::thread(work).join();
#else
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 256 * 1024 = 262144 bytes, the stack the deep cases must fit in; on Windows the branch above
  // uses the default thread stack instead.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // The capture-free lambda converts to the plain function pointer pthread_create needs; it is
  // handed the address of `work`, which stays alive because the join below comes before the
  // function returns.
  ASSERT_EQ(pthread_create(
                &thread, &attr, [](void* w) -> void* { (*static_cast<std::function<void()>*>(w))(); return nullptr; },
                &work),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
#endif
}

std::string repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// nested(3) gives "[[[1]]]": `depth` brackets on each side of `inner`.
std::string nested(std::size_t depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST_F(BridgeTest, DeepArgumentsAreRejectedOnAWorkerWithASmallStack) {
  const std::string too_deep = "the JSON nests deeper than 256 levels";
  struct Case {
    const char* operation;
    std::string args;  // the list of arguments is the first level
    const char* rejected;  // or nullptr when the call is answered
  };
  // The argument list counts as one level, so nested(255) inside it is 256 levels and is answered,
  // while nested(256) is 257 and refused. The last case is never closed, yet it must still be
  // refused for its depth rather than as broken JSON.
  const std::vector<Case> cases = {
      {"set_setting", "[\"k\", " + nested(255) + "]", nullptr},
      {"set_setting", "[\"k\", " + nested(256) + "]", too_deep.c_str()},
      {"get_settings", "[" + nested(47000) + "]", too_deep.c_str()},
      {"get_settings", nested(65000), too_deep.c_str()},
      {"set_setting", "[\"k\", " + repeated("{\"a\": [", 100000), too_deep.c_str()},
  };
  for (const auto& c : cases) {
    BridgeReply reply;
    // `reply` is captured by reference and written on the small-stack thread; it is read only
    // after that thread is joined.
    on_small_stack([&] { reply = bridge->call(c.operation, c.args); });
    EXPECT_EQ(reply.ok, c.rejected == nullptr) << c.operation << " " << c.args.size();
    if (c.rejected) EXPECT_EQ(reply.text, c.rejected);
  }
  // A value at the bound is kept in the settings file and reads back.
  BridgeReply reply;
  // Every later set_setting was refused, so "k" still holds the 255-deep value from the first
  // case.
  on_small_stack([&] { reply = bridge->call("get_settings", "[]"); });
  ASSERT_TRUE(reply.ok) << reply.text;
  EXPECT_EQ(reply.text, "{\"k\":" + nested(255) + "}");
}

TEST_F(BridgeTest, AFailingOperationRejectsWithItsText) {
  // The arguments are a valid array, so the refusal text comes from the operation itself, not from
  // reading the arguments.
  const BridgeReply reply = bridge->call("patch_config", "[[1]]");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "patch_config() takes a map, not a list");
}

TEST_F(BridgeTest, LoneSurrogatesBecomeReplacementCharacters) {
  const BridgeReply reply = bridge->call("set_setting", R"(["k", "a\ud800b"])");
  ASSERT_TRUE(reply.ok) << reply.text;
  // The literal is split because "\xBDb" would read 'b' as one more hex digit; EF BF BD is U+FFFD
  // in UTF-8.
  EXPECT_EQ(api->get_settings()["k"], "a\xEF\xBF\xBD" "b");
}

TEST_F(BridgeTest, OmittedOptionalArgumentsArriveAsNull) {
  toolkit.create_window({});
  // An empty argument list still reaches set_window_title, its two optional arguments arriving as
  // null, and it answers "true".
  EXPECT_EQ(bridge->call("set_window_title", "[]").text, "true");
  EXPECT_EQ(toolkit.first_window()->title(), "Parvela Automated SF9 1.0.6");
}

TEST_F(BridgeTest, ThePageSeesEveryOperationOfTheApplication) {
  const auto names = bridge->operations();
  const std::vector<std::string> all{
      "accept_document",  "build_output",            "dismiss_update",      "ensure_config",
      "export_output",    "force_close",             "forget_recent_file",  "get_app_version",
      "get_art",          "get_help_file_path",      "get_init_state",      "get_settings",
      "get_system_font",  "get_update_state",        "list_recent",         "load_data_from_path",
      "load_main_html",   "open_file_dialog",        "open_in_default_browser", "open_installer",
      "patch_config",     "read_config",             "read_sf1",            "read_sf1_dialog",
      "refuse_document",  "remove_recent_file",      "save_config_file",    "save_data_to_path",
      "save_file_as_dialog", "save_template_dialog", "set_setting",         "set_window_title",
      "skip_version",     "start_download",          "update_recent_files"};
  // Whole vectors are compared, so any added, dropped or reordered name among the 35 fails this
  // test.
  EXPECT_EQ(names, all);
}

}  // namespace
}  // namespace sf9::logic
