#include "updater/server_test_support.h"

namespace sf9::updater::testing {
namespace {

using ReleaseCheck = ServerTest;

TEST_F(ReleaseCheck, NoNewerReleaseIsUpToDate) {
  serve_release("v1.0.6");
  const Json state = check();
  EXPECT_EQ(state["status"], "up_to_date");
  EXPECT_EQ(state["latest_version"], "1.0.6");
  EXPECT_EQ(state["current_version"], config::APP_VERSION);
  EXPECT_EQ(window->statuses(), (std::vector<std::string>{"checking", "up_to_date"}));
  // The query carries the two headers.
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, latest_path());
  EXPECT_EQ(seen[0].headers.at("accept"), "application/vnd.github+json");
  EXPECT_EQ(seen[0].headers.at("user-agent"), std::string("parvela-sf9-releases-updater/") + config::APP_VERSION);
}

TEST_F(ReleaseCheck, NewerReleaseIsOffered) {
  serve_release("v1.0.7");
  const Json state = check();
  EXPECT_EQ(state.dump(), Json::object({{"status", "available"},
                                        {"current_version", config::APP_VERSION},
                                        {"latest_version", "1.0.7"},
                                        {"asset_name", "setup.deb"},
                                        {"installer_path", nullptr},
                                        {"bytes_received", 0},
                                        {"bytes_total", installer.size()},
                                        {"error", nullptr}})
                              .dump());
  EXPECT_EQ(window->statuses(), (std::vector<std::string>{"checking", "available"}));
  // The page sees the same record it would ask for.
  const std::string last = window->scripts().back();
  EXPECT_EQ(last, "window.ParvelaUpdater && window.ParvelaUpdater.onState(" + state.dump() + ")");
}

// Whatever the release service answers, the check ends with a status.
TEST_F(ReleaseCheck, EveryAnswerEndsTheCheck) {
  const std::string sums = R"({"name": "SHA256SUMS.txt", "browser_download_url": "https://127.0.0.1/s"})";
  const struct {
    const char* name;
    std::string body;
    int status;
    const char* expected_status;
    const char* latest;  // nullptr: not set by this check
    const char* log_part;
  } cases[] = {
      {"not found", "{}", 404, "up_to_date", nullptr, "INFO updater: update check skipped: "},
      {"limited", "{}", 403, "up_to_date", nullptr, "update check skipped: "},
      {"not JSON", "<html>", 200, "up_to_date", nullptr, "update check skipped: "},
      {"not UTF-8", "{\"tag_name\": \"\xff\"}", 200, "up_to_date", nullptr, "update check skipped: "},
      {"a list", "[1, 2]", 200, "up_to_date", nullptr, "update check skipped: "},
      {"tag not text", R"({"tag_name": 107})", 200, "up_to_date", nullptr, "update check skipped: "},
      {"tag missing", R"({"assets": []})", 200, "up_to_date", nullptr, "WARNING updater: unparseable release tag ''"},
      {"tag unparseable", R"({"tag_name": "nightly"})", 200, "up_to_date", nullptr,
       "WARNING updater: unparseable release tag 'nightly'"},
      {"older", R"({"tag_name": "v1.0.5", "assets": 7})", 200, "up_to_date", "1.0.5", nullptr},
      {"assets not a list", R"({"tag_name": "v2.0", "assets": {"a": 1}})", 200, "up_to_date", nullptr,
       "update check skipped: "},
      {"asset not a map", R"({"tag_name": "v2.0", "assets": ["setup.deb"]})", 200, "up_to_date", nullptr,
       "update check skipped: "},
      {"no installer", "{\"tag_name\": \"v2.0\", \"assets\": [{\"name\": \"setup.exe\"}, " + sums + "]}", 200,
       "up_to_date", "2.0", "WARNING updater: release 2.0 has no installer asset for this platform"},
      {"no assets", R"({"tag_name": "v2.0", "assets": null})", 200, "up_to_date", "2.0",
       "release 2.0 has no installer asset"},
      {"no checksum file", R"({"tag_name": "V2.1", "assets": [{"name": "setup.deb"}]})", 200, "error", "2.1",
       "ERROR updater: release 2.1 is missing SHA256SUMS.txt -- refusing to offer it"},
      {"huge", "{\"tag_name\": \"v2.0\", \"x\": \"" + std::string(5 << 20, 'x') + "\"}", 200, "up_to_date", nullptr,
       "larger than 4 MiB"},
  };
  for (const auto& c : cases) {
    serve_json(c.body, c.status);
    set_state({{"latest_version", "before"}});
    const std::size_t log_size = log_text().size();
    const Json state = check();
    EXPECT_EQ(state["status"], c.expected_status) << c.name;
    EXPECT_EQ(state["latest_version"], c.latest ? c.latest : "before") << c.name;
    if (c.log_part) EXPECT_NE(log_text().find(c.log_part, log_size), std::string::npos) << c.name << "\n" << log_text();
    if (std::string(c.expected_status) == "error")
      EXPECT_EQ(state["error"], "Update 2.1 could not be verified and was not downloaded.");
    else
      EXPECT_TRUE(state["error"].is_null()) << c.name;
  }
}

// A release answer nested far deeper than any record, yet well under the
// answer's size bound, ends the check like any other unreadable answer: the
// check's thread has a stack of ordinary size, and copying, walking or
// freeing such a value one level at a time would overflow it.
TEST_F(ReleaseCheck, DeeplyNestedAnswerEndsTheCheck) {
  constexpr std::size_t LEVELS = 200000;
  const auto lists = [](std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  const auto maps = [](std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += R"({"a":)";
    return text + "1" + std::string(levels, '}');
  };
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"lists as the assets", R"({"tag_name": "v9.0", "assets": )" + lists(LEVELS) + "}"},
      {"maps as the assets", R"({"tag_name": "v9.0", "assets": )" + maps(LEVELS) + "}"},
      {"lists in an asset", R"({"tag_name": "v9.0", "assets": [{"name": "setup.deb", "x": )" + lists(LEVELS) + "}]}"},
      {"lists under another key", R"({"tag_name": "v9.0", "notes": )" + lists(LEVELS) + "}"},
      {"lists as the tag", R"({"tag_name": )" + lists(LEVELS) + "}"},
      {"the whole answer", lists(LEVELS)},
  };
  for (const auto& c : cases) {
    ASSERT_LT(c.body.size(), 4u << 20) << c.name;
    serve_json(c.body);
    set_state({{"latest_version", "before"}});
    const std::size_t log_size = log_text().size();
    const Json state = check();
    EXPECT_EQ(state["status"], "up_to_date") << c.name;
    EXPECT_EQ(state["latest_version"], "before") << c.name;
    EXPECT_TRUE(state["error"].is_null()) << c.name;
    EXPECT_NE(log_text().find("INFO updater: update check skipped: the JSON nests deeper than", log_size),
              std::string::npos)
        << c.name << "\n" << log_text().substr(log_size);
  }
  // A record of ordinary depth still reads.
  serve_release("v1.0.7");
  EXPECT_EQ(check()["status"], "available");
}

// A server that sends its answer a few bytes at a time never keeps the check
// going: the whole query has a time bound (made short here), and running
// into it ends the check as a failed query does.
TEST_F(ReleaseCheck, DrippingAnswerEndsTheCheckInTime) {
  Service bounded = service();
  bounded.limits.small_answer = std::chrono::seconds(2);
  use_service(bounded);
  Route r;
  r.body = R"({"tag_name": "v9.0", "assets": [)" + std::string(500, ' ') + "]}";  // some 300 s at 2 bytes a second
  r.drip_per_second = 2;
  server.route(latest_path(), r);
  const auto took = timed_check(std::chrono::seconds(60));
  ASSERT_TRUE(took) << "the check was still running after 60 s: " << get_update_state().dump();
  EXPECT_LT(*took, std::chrono::seconds(30));
  EXPECT_EQ(get_update_state()["status"], "up_to_date");
  EXPECT_NE(log_text().find("INFO updater: update check skipped: "), std::string::npos) << log_text();
  EXPECT_NE(log_text().find("timed out"), std::string::npos) << log_text();
}

// A release answer of many keys, within its size bound, is read in time in
// proportion to its size: the check ends well inside its bound wherever the
// keys stand, where reading them key by key along the members kept it busy
// for minutes after the transfer.
TEST_F(ReleaseCheck, AnswerOfManyKeysEndsTheCheckInTime) {
  constexpr std::size_t KEYS = 330000;
  // `"0000":0,"0001":0,...`, four letters a key.
  std::string members;
  for (std::size_t i = 0; i < KEYS; ++i) {
    static const char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string key(4, '0');
    for (std::size_t k = 4, v = i; k-- > 0; v /= 36) key[k] = DIGITS[v % 36];
    members += "\"" + key + "\":0,";
  }
  const auto with_members = [&members](const Json& map) { return "{" + members + map.dump().substr(1); };
  serve_release("v1.0.7");
  const Json installer_asset = asset("setup.deb", "/dl/setup.deb", installer.size());
  const Json others =
      Json::array({asset("notes.txt", "/dl/notes.txt", 3), asset("SHA256SUMS.txt", "/dl/SHA256SUMS.txt", 100)});
  const Json record =
      Json::object({{"tag_name", "v1.0.7"}, {"assets", Json::array({others[0], installer_asset, others[1]})}});
  const struct {
    const char* where;
    std::string body;
  } cases[] = {
      {"in the record", with_members(record)},
      {"in the installer's asset",
       R"({"tag_name": "v1.0.7", "assets": [)" + others[0].dump() + "," + with_members(installer_asset) + "," +
           others[1].dump() + "]}"},
  };
  for (const auto& c : cases) {
    ASSERT_LT(c.body.size(), 4u << 20) << c.where;
    serve_json(c.body);
    const auto took = timed_check(std::chrono::seconds(60));
    ASSERT_TRUE(took) << c.where << ": the check was still running after 60 s";
    EXPECT_LT(*took, std::chrono::seconds(30)) << c.where;
    const Json state = get_update_state();
    EXPECT_EQ(state["status"], "available") << c.where << "\n" << log_text();
    EXPECT_EQ(state["asset_name"], "setup.deb") << c.where;
  }
}

// The system's proxy settings, as the environment gives them, carry the
// release query through a tunnel; the proxy sees only where it goes, and the
// server's certificate is still checked end to end.
TEST_F(ReleaseCheck, SystemProxyIsHonoured) {
  TunnelProxy proxy;
  const std::string connect = "CONNECT 127.0.0.1:" + std::to_string(server.port()) + " HTTP/1.1";
  const struct {
    const char* name;
    std::vector<std::pair<const char*, std::string>> env;
    bool through_proxy;
  } cases[] = {
      {"https_proxy", {{"https_proxy", proxy.url()}}, true},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", proxy.url()}}, true},
      {"all_proxy", {{"all_proxy", proxy.url()}}, true},
      {"no_proxy names the server", {{"https_proxy", proxy.url()}, {"no_proxy", "127.0.0.1"}}, false},
      {"http_proxy is for plain http only", {{"http_proxy", proxy.url()}}, false},
      {"none", {}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<base::testing::ScopedEnv>> env;
    for (const auto& [name, value] : c.env) env.push_back(std::make_unique<base::testing::ScopedEnv>(name, value.c_str()));
    serve_release("v1.0.7");
    const std::size_t seen_before = proxy.request_lines().size();
    const std::size_t served_before = server.requests().size();
    EXPECT_EQ(check()["status"], "available") << c.name << "\n" << log_text();
    const auto seen = proxy.request_lines();
    EXPECT_EQ(std::vector<std::string>(seen.begin() + seen_before, seen.end()),
              c.through_proxy ? std::vector<std::string>{connect} : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(server.requests().size(), served_before + 1) << c.name;
  }
}

// A proxy that answers in the server's place holds no certificate of the
// server's authority: the check refuses it.
TEST_F(ReleaseCheck, ProxyCannotStandInForTheServer) {
  TestAuthority stranger("Stranger");
  TlsServer impostor(stranger);
  Route r;
  r.body = R"({"tag_name": "v9.0", "assets": []})";
  impostor.route(latest_path(), r);
  TunnelProxy proxy(impostor.port());
  base::testing::ScopedEnv env("https_proxy", proxy.url().c_str());
  serve_release("v1.0.7");
  const Json state = check();
  EXPECT_EQ(state["status"], "up_to_date");
  EXPECT_EQ(proxy.request_lines(),
            std::vector<std::string>{"CONNECT 127.0.0.1:" + std::to_string(server.port()) + " HTTP/1.1"});
  EXPECT_TRUE(impostor.requests().empty());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_NE(log_text().find("update check skipped: "), std::string::npos);
  EXPECT_NE(log_text().find("certificate"), std::string::npos) << log_text();
}

TEST_F(ReleaseCheck, SkippedVersionIsNotOffered) {
  config::write_settings_file(Json::object({{"skipped_version", "1.0.7"}, {"settings", {{"a", 1}}}}));
  serve_release("v1.0.7");
  Json state = check();
  EXPECT_EQ(state["status"], "idle");
  EXPECT_EQ(state["latest_version"], "1.0.7");
  serve_release("v1.0.07");  // not the same text: offered
  EXPECT_EQ(check()["status"], "available");
}

TEST_F(ReleaseCheck, SkipAndDismiss) {
  serve_release("v1.0.9");
  ASSERT_EQ(check()["status"], "available");
  config::write_settings_file(Json::object({{"settings", {{"theme", "dark"}}}, {"paper", "a4"}}));
  EXPECT_EQ(skip_version().dump(), R"({"ok":true})");
  EXPECT_EQ(get_update_state()["status"], "idle");
  const Json file = config::read_settings_file();
  EXPECT_EQ(file["skipped_version"], "1.0.9");
  EXPECT_EQ(file["settings"]["theme"], "dark");  // the page's settings survive a skip
  EXPECT_EQ(file["paper"], "a4");

  EXPECT_EQ(check()["status"], "idle");  // skipped now
  EXPECT_EQ(dismiss_update().dump(), R"({"ok":true})");
  EXPECT_EQ(window->statuses().back(), "idle");

  // Without a version nothing is stored.
  set_state({{"latest_version", nullptr}});
  fs::remove(config::config_path());
  EXPECT_EQ(skip_version().dump(), R"({"ok":true})");
  EXPECT_FALSE(fs::exists(config::config_path()));
}

TEST_F(ReleaseCheck, CertificateOfAnotherAuthorityIsRefused) {
  TestAuthority stranger("Stranger");
  TlsServer other(stranger);
  Route r;
  r.body = R"({"tag_name": "v9.0", "assets": []})";
  other.route(latest_path(), r);
  use_service({other.url("/repos/"), {"127.0.0.1"}, (root / "ca.pem").string(), ""});
  const Json state = check();
  EXPECT_EQ(state["status"], "up_to_date");
  EXPECT_NE(log_text().find("update check skipped: "), std::string::npos);
  EXPECT_NE(log_text().find("certificate"), std::string::npos) << log_text();
}

TEST_F(ReleaseCheck, PurgeDeletesOldDownloadFoldersOnly) {
  const fs::path updates = config::updates_dir();
  fs::create_directories(updates / "update-old" / "inner");
  std::ofstream(updates / "update-old" / "inner" / "f") << "x";
  fs::create_directories(updates / "Update-case");
  fs::create_directories(updates / "keep");
  std::ofstream(updates / "update-file") << "x";
  serve_release("v1.0.6");
  check();
  EXPECT_FALSE(fs::exists(updates / "update-old"));
  EXPECT_TRUE(fs::exists(updates / "Update-case"));
  EXPECT_TRUE(fs::exists(updates / "keep"));
  EXPECT_TRUE(fs::exists(updates / "update-file"));
}

TEST_F(ReleaseCheck, ChangesBeforeAnyWindowAreKept) {
  // Nothing pushes to a window that is gone; the record still changes.
  struct Gone : AppWindow {
    void run_script(const std::string&) override { throw std::runtime_error("the window is gone"); }
    void allow_close_without_prompt() override {}
    void destroy() override {}
  };
  serve_release("v1.0.6");
  init(std::make_shared<Gone>());
  wait_for_workers();
  EXPECT_EQ(get_update_state()["status"], "up_to_date");
}

}  // namespace
}  // namespace sf9::updater::testing
