/*
 * Checks Api::load_main_html, which reads the page from its encrypted token and writes the stored
 * settings into it as a script tag. serve puts a given page under the resources' page key, so each
 * case controls the page exactly. The cases cover where the tag goes, how settings are escaped,
 * unreadable settings, a page under another key, and that the page is read afresh at each call.
 */
#include "logic/page_settings.h"
#include "logic/testing_support.h"

namespace sf9::logic {
namespace {

using testing::TempHome;
namespace fs = std::filesystem;

class LoadMainHtmlTest : public TempHome {
 protected:
  std::string serve(const std::string& page) {
    resources.page_token = base::fernet_encrypt(resources.page_key, page);
    Api api(toolkit, resources);
    return api.load_main_html();
  }
};

// The tag when no settings can be read: an empty object.
const char* const EMPTY_TAG = "<script>window.__SF9_SETTINGS__ = {};</script>";

TEST_F(LoadMainHtmlTest, WhereTheSettingsScriptGoes) {
  struct Case {
    const char* name;
    std::string page;
    std::string expected;
  };
  const std::string tag = EMPTY_TAG;
  // The tag goes right after the first exact, lowercase, attribute-free "<head>"; otherwise, an
  // empty page included, it goes in front of the whole page.
  const std::vector<Case> cases = {
      {"after the first <head>", "<!DOCTYPE html><html><head><title>t</title></head></html>",
       "<!DOCTYPE html><html><head>" + tag + "<title>t</title></head></html>"},
      {"no <head>: in front of the doctype", "<!DOCTYPE html><p>x</p>", tag + "<!DOCTYPE html><p>x</p>"},
      {"<HEAD> does not match", "<HTML><HEAD></HEAD></HTML>", tag + "<HTML><HEAD></HEAD></HTML>"},
      {"a head with an attribute does not match", "<head lang=\"en\"></head>", tag + "<head lang=\"en\"></head>"},
      {"only the first of two heads", "<head>a<head>b", "<head>" + tag + "a<head>b"},
      {"empty page", "", tag},
  };
  for (const auto& c : cases) EXPECT_EQ(serve(c.page), c.expected) << c.name;
}

TEST_F(LoadMainHtmlTest, SettingsAreWrittenSafeForAScriptElement) {
  write_config(R"({"settings": {"note": "</script><script>alert(1)</script>", "name": "Señora José", "n": 2, "f": 0.5, "l": [true, null], "emoji": "😀"}})");
  const std::string html = serve("<head></head>");
  EXPECT_EQ(html,
            "<head><script>window.__SF9_SETTINGS__ = {\"note\": \"\\u003c/script>\\u003cscript>alert(1)\\u003c/script>\", "
            "\"name\": \"Se\\u00f1ora Jos\\u00e9\", \"n\": 2, \"f\": 0.5, \"l\": [true, null], "
            "\"emoji\": \"\\ud83d\\ude00\"};</script></head>");
  // The page reads back exactly what was stored.
  const auto start = html.find("= ") + 2, end = html.find(";</script>");
  // The text between "= " and ";</script>" is the JSON object; parsing it gives back the stored
  // values unchanged.
  const Json back = Json::parse(html.substr(start, end - start));
  EXPECT_EQ(back["note"], "</script><script>alert(1)</script>");
  EXPECT_EQ(back["name"], "Señora José");
  EXPECT_EQ(back["emoji"], "😀");
}

TEST_F(LoadMainHtmlTest, UnreadableSettingsGiveAnEmptyObject) {
  // A file that is not an object, broken JSON, and a settings field that is not an object; stdout
  // is captured and dropped for each.
  for (const char* text : {"[1]", "{broken", R"({"settings": "text"})"}) {
    write_config(text);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(serve("<head></head>"), std::string("<head>") + EMPTY_TAG + "</head>") << text;
    ::testing::internal::GetCapturedStdout();
  }
}

TEST_F(LoadMainHtmlTest, APageUnderAnotherKeyFails) {
  Api api(toolkit, resources);
  // A token made with the test key instead of the page key cannot be read, so load_main_html
  // throws.
  resources.page_token = base::fernet_encrypt(testing::test_key(), "<head></head>");
  EXPECT_THROW(api.load_main_html(), std::runtime_error);
}

TEST_F(LoadMainHtmlTest, ThePageIsReadFromItsTokenAtEveryCall) {
  Api api(toolkit, resources);
  const std::string first = api.load_main_html();
  // A setting changed between the calls changes the second page, so nothing from the first call is
  // reused.
  api.set_setting("paper", "letter");
  const std::string second = api.load_main_html();
  EXPECT_NE(first, second);
  EXPECT_NE(second.find("{\"paper\": \"letter\"}"), std::string::npos);
}

}  // namespace
}  // namespace sf9::logic
