// The updater's small rules, without a server.
#include <gtest/gtest.h>

#include "config/config.h"
#include "updater/http.h"
#include "updater/release_check.h"
#include "updater/service.h"
#include "updater/state.h"

namespace sf9::updater {
namespace {

// request_headers must return exactly these two pairs in this order, with the application version
// in the user agent.
TEST(UpdaterRules, RequestHeaders) {
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Accept", "application/vnd.github+json"},
      {"User-Agent", std::string("parvela-sf9-releases-updater/") + config::APP_VERSION}};
  EXPECT_EQ(request_headers(), expected);
}

// What a failed transfer tells the teacher, by the client's code; never the
// client's own words.
TEST(UpdaterRules, TransferSentences) {
  // Each case pairs a libcurl code with a phrase the sentence must contain; codes not listed fall
  // back to the "could not be reached" wording, as code 3 shows.
  const struct {
    int code;  // CURLcode
    const char* words;
  } cases[] = {
      {28, "timed out. Check the internet connection"},        // CURLE_OPERATION_TIMEDOUT
      {6, "could not be found. Check that this computer is"},  // CURLE_COULDNT_RESOLVE_HOST
      {5, "could not be found"},                               // CURLE_COULDNT_RESOLVE_PROXY
      {7, "could not be reached"},                             // CURLE_COULDNT_CONNECT
      {60, "could not be checked as safe"},                    // CURLE_PEER_FAILED_VERIFICATION
      {35, "could not be checked as safe"},                    // CURLE_SSL_CONNECT_ERROR
      {22, "answered with an error"},                          // CURLE_HTTP_RETURNED_ERROR
      {1, "a place that is not allowed"},                      // CURLE_UNSUPPORTED_PROTOCOL
      {47, "a place that is not allowed"},                     // CURLE_TOO_MANY_REDIRECTS
      {56, "was broken off"},                                  // CURLE_RECV_ERROR
      {18, "was broken off"},                                  // CURLE_PARTIAL_FILE
      {52, "was broken off"},                                  // CURLE_GOT_NOTHING
      {3, "could not be reached"},                             // CURLE_URL_MALFORMAT: any other
  };
  for (const auto& c : cases) {
    const std::string sentence = transfer_sentence(c.code);
    EXPECT_NE(sentence.find(c.words), std::string::npos) << c.code << ": " << sentence;
    // rfind with position 0 checks that every sentence begins with "The ".
    EXPECT_EQ(sentence.rfind("The ", 0), 0u) << sentence;
  }
  // HttpError keeps the client's raw message as what() and the sentence for the teacher
  // separately; both are checked.
  const HttpError error("Operation timed out after 30001 milliseconds with 0 bytes received", transfer_sentence(28));
  EXPECT_STREQ(error.what(), "Operation timed out after 30001 milliseconds with 0 bytes received");
  EXPECT_NE(error.sentence().find("timed out"), std::string::npos);
}

TEST(UpdaterRules, LinkCheck) {
  // Sets up the service used by the link cases below; by those cases, github.com and its uppercase
  // forms are accepted and other hosts refused.
  use_service({"https://127.0.0.1/repos/", {"api.github.com", "github.com"}, "", ""});
  const char* const HTTPS = "Update downloads must use https.";
  // The cases show the scheme and host compared without case, user info ignored, the host reported
  // in lower case, and brackets stripped from IPv6 hosts.
  const struct {
    const char* link;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"https://github.com/o/r/releases/download/v1/setup.deb", nullptr},
      {"HTTPS://GitHub.COM:443/x", nullptr},
      {"https://user:pw@github.com/x", nullptr},
      {"http://github.com/x", HTTPS},
      {"", HTTPS},
      {"github.com/x", HTTPS},
      {"ftp://github.com/x", HTTPS},
      {"https://example.com/x", "Update came from an unexpected host: example.com"},
      {"https://EXAMPLE.com/x", "Update came from an unexpected host: example.com"},
      {"https://github.com.example.com/x", "Update came from an unexpected host: github.com.example.com"},
      {"https:///x", "Update came from an unexpected host: "},
      {"https://github.com@example.com/x", "Update came from an unexpected host: example.com"},
      {"https://example.com\\@github.com/x", nullptr},  // both readers see github.com
      {"https://[::1]:8443/x", "Update came from an unexpected host: ::1"},
  };
  for (const auto& c : cases) {
    try {
      // A refused link throws UpdateRefused; ASSERT_NE stops the test when a link meant to pass is
      // refused.
      check_asset_url(c.link);
      EXPECT_EQ(c.refusal, nullptr) << c.link << " was accepted";
    } catch (const UpdateRefused& e) {
      ASSERT_NE(c.refusal, nullptr) << c.link << ": " << e.what();
      EXPECT_STREQ(e.what(), c.refusal) << c.link;
    }
  }
}

// Builds a release asset list, e.g. named({"a"}) gives [{"name":"a"}].
Json named(std::initializer_list<const char*> names) {
  Json list = Json::array();
  for (const char* n : names) list.push_back(Json::object({{"name", n}}));
  return list;
}

TEST(UpdaterRules, AssetChoice) {
  const std::vector<std::string> LINUX{".AppImage", ".deb"}, WINDOWS{".exe"}, MAC{".dmg", ".pkg"};
#if defined(_WIN32)
  EXPECT_EQ(ASSET_PATTERNS(), WINDOWS);
#else
  EXPECT_EQ(ASSET_PATTERNS(), LINUX);
#endif
  // The expected choices show pattern order deciding first (".dmg" before ".pkg"), a name that
  // merely contains a pattern matching, case ignored, and entries without a string name skipped.
  const struct {
    Json assets;
    std::vector<std::string> patterns;
    const char* chosen;  // nullptr: none
  } cases[] = {
      {named({"notes.exe.txt", "setup.exe"}), WINDOWS, "notes.exe.txt"},
      {named({"a.pkg", "b.dmg"}), MAC, "b.dmg"},
      {named({"x.deb", "y.AppImage"}), LINUX, "y.AppImage"},
      {named({"Y.APPIMAGE.zsync", "x.deb"}), LINUX, "Y.APPIMAGE.zsync"},
      {named({"x.rpm", "SHA256SUMS.txt"}), LINUX, nullptr},
      {Json::array({Json::object(), Json::object({{"name", nullptr}}), Json::object({{"name", "a.deb"}})}), LINUX,
       "a.deb"},
      {Json::array(), LINUX, nullptr},
  };
  for (const auto& c : cases) {
    const auto chosen = pick_asset(c.assets, c.patterns);
    if (!c.chosen)
      EXPECT_FALSE(chosen) << c.assets.dump();
    else
      EXPECT_EQ(asset_name(chosen.value_or(Json::object())), c.chosen) << c.assets.dump();
  }
  // find_asset matches the whole name without regard to case, so a ".sig" file does not match.
  EXPECT_EQ(asset_name(*find_asset(named({"a.deb", "sha256sums.TXT"}), "SHA256SUMS.txt")), "sha256sums.TXT");
  EXPECT_FALSE(find_asset(named({"SHA256SUMS.txt.sig"}), "SHA256SUMS.txt"));
  // Entries of another shape than the release service's are refused as such.
  EXPECT_THROW(pick_asset(Json::array({1, Json::object({{"name", "a.deb"}})}), LINUX), UnexpectedAnswer);
  EXPECT_THROW(pick_asset(Json::array({Json::object({{"name", 5}})}), LINUX), UnexpectedAnswer);
  EXPECT_THROW(find_asset(Json::object(), "x"), UnexpectedAnswer);
}

TEST(UpdaterRules, SizesAndPushText) {
  EXPECT_EQ(asset_size(Json::object({{"size", 5000}})), 5000);
  // Only positive integers count; null, zero, negative, string and fractional sizes all give 0.
  for (const Json& size : {Json(), Json(0), Json(-3), Json("12"), Json(1.5)})
    EXPECT_EQ(asset_size(Json::object({{"size", size}})), 0) << size.dump();
  // A copy of the record is edited here; the record itself stays unchanged.
  Json state = get_update_state();
  state["installer_path"] = "/home/ma\xC3\xB1" "a/\xE2\x80\xA8\xF0\x9F\x98\x80.deb";
  const std::string script = push_script(state);
  // The status comes first because ordered_json keeps the record's insertion order.
  EXPECT_EQ(script.rfind("window.ParvelaUpdater && window.ParvelaUpdater.onState({\"status\":", 0), 0u) << script;
  EXPECT_NE(script.find(R"(/home/ma\u00f1a/\u2028\ud83d\ude00.deb)"), std::string::npos) << script;
  // Every byte of the pushed script must be ASCII.
  for (char c : script) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  EXPECT_EQ(script.back(), ')');
}

}  // namespace
}  // namespace sf9::updater
