/*
 * Tests the Api's resource operations: system fonts read from the user's font folder, built-in
 * art, the help page opened in the browser, file URIs, and update requests passed to the updater.
 * Each test gets a temporary home and a configured log, and the browser is replaced by a hook that
 * records each URI or throws on demand. Calls go both straight to the Api and through
 * call_operation, which reaches an operation by its name and an argument list.
 */
#include "base/crypto/base64.h"
#include "logic/file_uri.h"
#include "logic/operations.h"
#include "logic/optional_libraries.h"
#include "logic/testing_support.h"
#include "updater/updater.h"

namespace sf9::logic {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

class ResourcesTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    configure_log();
    hooks = ProcessHooks::real();
    // open_uri is the only hook replaced: it records each URI, or throws when browser_fails is
    // set, so the browser failure path can be reached.
    hooks.open_uri = [this](const std::string& uri) {
      if (browser_fails) throw std::runtime_error("no browser");
      opened.push_back(uri);
    };
    api = std::make_unique<Api>(toolkit, resources, hooks);
  }
  ProcessHooks hooks;
  bool browser_fails = false;
  std::vector<std::string> opened;
  std::unique_ptr<Api> api;
};

TEST_F(ResourcesTest, SystemFontFromTheUsersFontFolder) {
  // Before any font file exists, the answer is not_found.
  EXPECT_EQ(api->get_system_font("oldenglish").dump(), R"({"status":"not_found"})");
#if defined(_WIN32)
  const fs::path fonts = "C:\\Windows\\Fonts";  // the system's copy, the last candidate there
#else
  const fs::path fonts = root / ".local/share/fonts";
#endif
  fs::create_directories(fonts);
  // 1007 bytes of binary content, so the base64 answer is checked on bytes that are not text.
  const std::string bytes = std::string("\0\1\2TTF\xff", 7) + std::string(1000, 'f');
  base::write_file_atomically(fonts / "OLDENGL.TTF", bytes);
  // Three spellings of the name find the same file, so the lookup ignores letter case.
  for (const Json& name : {Json("oldenglish"), Json("OldEnglish"), Json("OLDENGLISH")}) {
    const Json answer = api->get_system_font(name);
    EXPECT_EQ(answer.dump(), Json::object({{"status", "success"},
                                           {"name", "OLDENGL.TTF"},
                                           {"b64", base::base64_encode(bytes)}})
                                 .dump());
  }
  // Null, empty, an unknown name and a number all answer not_found rather than failing.
  for (const Json& name : {Json(), Json(""), Json("arial"), Json(3)})
    EXPECT_EQ(api->get_system_font(name).dump(), R"({"status":"not_found"})") << name.dump();
  // Through the bridge, the name may be left out.
  EXPECT_EQ(call_operation(*api, "get_system_font", {}).dump(), R"({"status":"not_found"})");
  // A font too large is not offered.
  fs::resize_file(fonts / "OLDENGL.TTF", config::MAX_FONT_BYTES + 1);
  EXPECT_EQ(api->get_system_font("oldenglish").dump(), R"({"status":"not_found"})");
  fs::remove(fonts / "OLDENGL.TTF");  // on Windows the folder is the machine's own
}

TEST_F(ResourcesTest, ArtIsADataUriOrEmpty) {
  // Art comes back as a WebP data URI, whether asked for directly or through the bridge.
  EXPECT_TRUE(api->get_art("deped").get<std::string>().starts_with("data:image/webp;base64,"));
  EXPECT_TRUE(call_operation(*api, "get_art", {"deped"}).get<std::string>().starts_with("data:image/webp;base64,"));
  // Null, false, zero, empty and unknown names all answer an empty string.
  for (const Json& name : {Json(), Json(""), Json(false), Json(0), Json("unknown")})
    EXPECT_EQ(api->get_art(name), "") << name.dump();
  // Without the renderer: empty, and nothing in the log.
  _use_library_dir(root);
  EXPECT_EQ(api->get_art("deped"), "");
  _use_library_dir(std::nullopt);
  // The failed load writes nothing to the log.
  EXPECT_EQ(log_text(), "");
}

TEST_F(ResourcesTest, HelpPage) {
  const std::string help = (root / "help.html").string();
  // The help page is looked for as help.html in the test's root.
  EXPECT_EQ(api->get_help_file_path(), help);
  // With no help file, the answer gives reason missing, the error is logged with the path, and the
  // browser is not called.
  EXPECT_EQ(api->open_in_default_browser().dump(), R"({"ok":false,"reason":"missing"})");
  EXPECT_NE(log_text().find("ERROR sf9: help file not found at " + help + "\n"), std::string::npos) << log_text();
  EXPECT_TRUE(opened.empty());

  std::ofstream(help) << "<html></html>";
  // Once the file exists, the browser gets its file URI.
  EXPECT_EQ(api->open_in_default_browser().dump(), R"({"ok":true})");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], file_uri(help));

  browser_fails = true;
  // A throwing opener answers reason browser and logs the failure with a traceback.
  EXPECT_EQ(api->open_in_default_browser().dump(), R"({"ok":false,"reason":"browser"})");
  EXPECT_NE(log_text().find("ERROR sf9: could not open the help file\nTraceback: "), std::string::npos) << log_text();
}

TEST(FileUri, PercentEncodesEverythingButUnreservedCharacters) {
#if defined(_WIN32)
  EXPECT_EQ(file_uri("C:\\opt\\app\\help.html"), "file:///C:/opt/app/help.html");
  EXPECT_EQ(file_uri("C:/tmp/a b\\$x;&`(/ma\xC3\xB1" "a~_-.html"), "file:///C:/tmp/a%20b/%24x%3B%26%60%28/ma%C3%B1a~_-.html");
  // On Windows, a path without a drive letter is not absolute and throws.
  EXPECT_THROW(file_uri("\\app\\help.html"), std::invalid_argument);  // no drive: not absolute
#else
  EXPECT_EQ(file_uri("/opt/app/help.html"), "file:///opt/app/help.html");
  // Every character outside letters, digits and -._~ is percent-encoded byte by byte, so a
  // two-byte UTF-8 character becomes two escapes.
  EXPECT_EQ(file_uri("/tmp/a b/$x;&`(/ma\xC3\xB1" "a~_-.html"), "file:///tmp/a%20b/%24x%3B%26%60%28/ma%C3%B1a~_-.html");
#endif
  // A relative name throws on every platform.
  EXPECT_THROW(file_uri("help.html"), std::invalid_argument);
}

TEST_F(ResourcesTest, UpdateRequestsAreRelayedUnchanged) {
  EXPECT_EQ(call_operation(*api, "get_update_state", {}), updater::get_update_state());
  // The version is read through the bridge as the updater reports it.
  EXPECT_EQ(call_operation(*api, "get_update_state", {})["current_version"], "1.0.6");
  EXPECT_EQ(call_operation(*api, "start_download", {}).dump(),
            R"({"ok":false,"error":"No update is waiting to be downloaded."})");
  EXPECT_EQ(call_operation(*api, "open_installer", {}).dump(), R"({"ok":false,"error":"No verified installer is ready."})");
  EXPECT_EQ(call_operation(*api, "dismiss_update", {}).dump(), R"({"ok":true})");
  EXPECT_EQ(call_operation(*api, "skip_version", {}).dump(), R"({"ok":true})");
  EXPECT_EQ(call_operation(*api, "get_update_state", {})["status"], "idle");
  // An argument passed to an operation that takes none is refused with BridgeCallError.
  EXPECT_THROW(call_operation(*api, "dismiss_update", {1}), BridgeCallError);
}

}  // namespace
}  // namespace sf9::logic
