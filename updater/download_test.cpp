/*
 * Drives the download path against the local test server from ServerTest. serve_release sets up a
 * release, check() must first report it available, and download() runs the worker to its end and
 * answers the final state. The tests cover the normal path, progress totals, each failure
 * sentence, time bounds, rejected links and names, one download at a time with a purge, an
 * unmakeable folder, and opening the installer. Most loop over case tables, rebuild the release
 * each time and report the case name on failure.
 */
#include <optional>

#include "base/system/atomic_file.h"
#include "doc_lock/doc_lock.h"
#include "updater/download.h"
#include "updater/release_check.h"
#include "updater/server_test_support.h"

namespace sf9::updater::testing {
namespace {

using Download = ServerTest;

// The installer must land at updates_dir/update-<random>/setup.deb with the served bytes and a
// null error.
TEST_F(Download, VerifiedInstallerIsReady) {
  serve_release();
  ASSERT_EQ(check()["status"], "available");
  const Json state = download();
  ASSERT_EQ(state["status"], "ready") << state.dump();
  const fs::path path = state["installer_path"].get<std::string>();
  EXPECT_EQ(path.filename(), "setup.deb");
  EXPECT_EQ(path.parent_path().parent_path(), fs::path(config::updates_dir()));
  EXPECT_EQ(path.parent_path().filename().string().rfind("update-", 0), 0u);
  EXPECT_EQ(base::read_file(path), installer);
  EXPECT_EQ(state["bytes_total"], installer.size());
  EXPECT_TRUE(state["error"].is_null());
  const auto statuses = window->statuses();
  // At least five statuses are pushed, and the last three must be downloading, verifying and
  // ready, in that order.
  ASSERT_GE(statuses.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(statuses.end() - 3, statuses.end()),
            (std::vector<std::string>{"downloading", "verifying", "ready"}));
  // The log line carries the first 16 hex digits of the installer's SHA-256.
  EXPECT_NE(log_text().find("INFO updater: update setup.deb verified (" + sha256_hex(installer).substr(0, 16) + ")"),
            std::string::npos);
  // Every request carried the two headers.
  for (const auto& seen : server.requests()) EXPECT_EQ(seen.headers.at("accept"), "application/vnd.github+json");
}

// The first block is always pushed; its total comes from the answer's
// length, else the asset's size, else what has arrived.
TEST_F(Download, ProgressTotals) {
  // With a length sent, the total is the 5 from the header, though the size is 999. With no
  // length, the size of 5000 stands. With neither, the total falls back to the 5 bytes received.
  const struct {
    const char* name;
    bool send_length;
    long long size;
    long long first_total;
  } cases[] = {
      {"length sent", true, 999, 5},
      {"size only", false, 5000, 5000},
      {"neither", false, 0, 5},
  };
  for (const auto& c : cases) {
    serve_release();
    ASSERT_EQ(check()["status"], "available");
    Route r;
    // The body "short" does not match the listed digest, but only the first progress push is
    // examined.
    r.body = "short";
    r.send_length = c.send_length;
    server.route("/dl/setup.deb", r);
    Json offer = asset("setup.deb", "/dl/setup.deb", c.size);
    offer["release_assets"] = Json::array({offer, asset("SHA256SUMS.txt", "/dl/SHA256SUMS.txt", 1)});
    store_pending(offer);
    // Only scripts pushed during this download are scanned.
    const std::size_t before = window->scripts().size();
    download();
    const auto scripts = window->scripts();
    std::optional<Json> first;
    for (std::size_t i = before; i < scripts.size() && !first; ++i) {
      const auto open = scripts[i].find('(');
      // Each script is taken as a call with one JSON argument: the text after the first '(' up to
      // the final character is parsed.
      const Json pushed = Json::parse(scripts[i].substr(open + 1, scripts[i].size() - open - 2));
      // Skips the reset push with 0 bytes received, so the push of the first block is found.
      if (pushed["status"] == "downloading" && pushed["bytes_received"] != 0) first = pushed;
    }
    ASSERT_TRUE(first) << c.name;
    EXPECT_EQ((*first)["bytes_received"], 5) << c.name;
    EXPECT_EQ((*first)["bytes_total"], c.first_total) << c.name;
  }
}

// Each way a download can fail, with the sentence the teacher sees; nothing
// is left on disk.
TEST_F(Download, EveryFailureEndsWithItsSentence) {
  const char* const DOWNLOAD_FAILED = "The update could not be downloaded.";
  const struct {
    const char* name;
    std::function<void(ServerTest&)> arrange;
    std::string error;
  } cases[] = {
      {"digest mismatch",
       [](ServerTest& t) {
         Route r;
         r.body = t.installer;
         // Changing the last byte keeps the length, so only the digest comparison can catch it.
         r.body.back() = 'X';
         t.server.route("/dl/setup.deb", r);
       },
       "The downloaded update did not match its checksum and was deleted."},
      {"checksum file missing on the server", [](ServerTest& t) { t.server.route("/dl/SHA256SUMS.txt", Route{404}); },
       "The update server answered with an error instead of the file. Try again later."},
      {"checksum file unreadable",
       [](ServerTest& t) {
         Route r;
         r.body = "no digests here\n";
         t.server.route("/dl/SHA256SUMS.txt", r);
       },
       "This update has an unreadable checksum file."},
      {"installer not listed",
       [](ServerTest& t) {
         Route r;
         r.body = sha256_hex(t.installer) + "  other.deb\n";
         t.server.route("/dl/SHA256SUMS.txt", r);
       },
       "This update is not listed in its own checksum file."},
      {"listed only after the first MiB",
       [](ServerTest& t) {
         Route r;
         std::string filler = sha256_hex("other") + "  other.deb\n";
         while (filler.size() < 1048576) filler += "# not a digest line\n";
         r.body = filler + sha256_hex(t.installer) + "  setup.deb\n";
         t.server.route("/dl/SHA256SUMS.txt", r);
       },
       "This update is not listed in its own checksum file."},
      {"redirect to http",
       [](ServerTest& t) {
         Route r;
         r.status = 302;
         // The installer link itself passes the check; the plain-http redirect fails inside the
         // transfer and gets the generic sentence.
         r.location = "http://127.0.0.1:9/setup.deb";
         t.server.route("/dl/setup.deb", r);
       },
       DOWNLOAD_FAILED},
      {"transfer cut short",
       [](ServerTest& t) {
         Route r;
         r.body = t.installer;
         // The connection ends after 70000 bytes, short of the asset's size.
         r.cut_after = 70000;
         t.server.route("/dl/setup.deb", r);
       },
       DOWNLOAD_FAILED},
      {"bad length",
       [](ServerTest& t) {
         Route r;
         r.body = t.installer;
         // "many" is not an int() literal, so content_length throws.
         r.content_length = "many";
         t.server.route("/dl/setup.deb", r);
       },
       DOWNLOAD_FAILED},
      {"longer than its size",
       [](ServerTest& t) {
         Route r;
         // Without a length, the asset's size is the bound, and the 100000 extra bytes go past it.
         r.body = t.installer + std::string(100000, 'z');
         r.send_length = false;
         t.server.route("/dl/setup.deb", r);
       },
       DOWNLOAD_FAILED},
      {"installer gone", [](ServerTest& t) { t.server.route("/dl/setup.deb", Route{404}); }, DOWNLOAD_FAILED},
  };
  for (const auto& c : cases) {
    serve_release();
    ASSERT_EQ(check()["status"], "available") << c.name;
    c.arrange(*this);
    // Log checks look only at text written after this point.
    const std::size_t log_size = log_text().size();
    const Json state = download();
    EXPECT_EQ(state["status"], "error") << c.name;
    EXPECT_EQ(state["error"], c.error) << c.name;
    // No update- folder may be left behind after any failure.
    EXPECT_TRUE(download_folders().empty()) << c.name;
    EXPECT_NE(log_text().find("ERROR updater: ", log_size), std::string::npos) << c.name;
    // The teacher reads a sentence; the client's own words are kept in the log.
    if (std::string(c.name) == "checksum file missing on the server")
      EXPECT_NE(log_text().find("The requested URL returned error: 404", log_size), std::string::npos);
  }
}

// A server that trickles the installer or its checksum file ends the download
// within its bounds (made short here) with the failure's sentence, while a
// steady transfer slower than the start-up allowance still passes.
TEST_F(Download, DownloadsEndWithinTheirTimeBounds) {
  const char* const DOWNLOAD_FAILED = "The update could not be downloaded.";
  // Traced: with a 1 s grace and a minimum of 1000 bytes a second, a 2-byte trickle ends on the
  // rate bound. At 2000 a second with a minimum of 100, only the 3 s cap ends it. The checksum
  // file at 2 a second meets small_answer's 2 s. 100000 a second clears a 20000 minimum.
  const struct {
    const char* name;
    const char* path;  // the route that is slowed down
    int per_second;
    std::chrono::milliseconds grace;
    long min_rate;
    std::chrono::milliseconds cap;
    const char* status;
    const char* error_part;  // nullptr: no error
    const char* log_part;    // which bound ended it
  } cases[] = {
      {"installer trickles", "/dl/setup.deb", 2, std::chrono::seconds(1), 1000, std::chrono::seconds(120), "error",
       DOWNLOAD_FAILED, "update download failed: the transfer averaged less than 1000 bytes a second"},
      {"installer keeps the pace but goes on", "/dl/setup.deb", 2000, std::chrono::seconds(1), 100,
       std::chrono::seconds(3), "error", DOWNLOAD_FAILED, "update download failed: Operation timed out"},
      {"checksum file trickles", "/dl/SHA256SUMS.txt", 2, std::chrono::seconds(1), 1000, std::chrono::seconds(120),
       "error", "The connection to the update server timed out. Check the internet connection, then try again later.",
       "pre-download verification failed: Operation timed out"},
      {"steady and above the minimum", "/dl/setup.deb", 100000, std::chrono::milliseconds(500), 20000,
       std::chrono::seconds(120), "ready", nullptr, "INFO updater: update setup.deb verified"},
  };
  for (const auto& c : cases) {
    serve_release();
    ASSERT_EQ(check()["status"], "available") << c.name;
    // A copy of the service with shortened limits is installed before the download.
    Service bounded = service();
    bounded.limits.small_answer = std::chrono::seconds(2);
    bounded.limits.download_grace = c.grace;
    bounded.limits.download_min_rate = c.min_rate;
    bounded.limits.download_cap = c.cap;
    use_service(bounded);
    Route slow;
    slow.body = std::string(c.path) == "/dl/setup.deb"
                    ? installer
                    : sha256_hex(installer) + "  setup.deb\n" + std::string(600, '#');
    slow.drip_per_second = c.per_second;
    server.route(c.path, slow);
    const std::size_t log_size = log_text().size();
    // Waits up to 90 s and answers how long the download took, or nothing when it is still
    // running.
    const auto took = timed_download(std::chrono::seconds(90));
    ASSERT_TRUE(took) << c.name << ": still running after 90 s: " << get_update_state().dump();
    EXPECT_LT(*took, std::chrono::seconds(40)) << c.name;
    const Json state = get_update_state();
    EXPECT_EQ(state["status"], c.status) << c.name << "\n" << log_text().substr(log_size);
    if (c.error_part)
      EXPECT_NE(state["error"].get<std::string>().find(c.error_part), std::string::npos) << c.name << ": " << state["error"];
    else
      EXPECT_TRUE(state["error"].is_null()) << c.name;
    EXPECT_NE(log_text().find(c.log_part, log_size), std::string::npos) << c.name << "\n" << log_text().substr(log_size);
    // Folders must be gone only after a failure; a ready download keeps its folder.
    if (state["status"] == "error") EXPECT_TRUE(download_folders().empty()) << c.name;
  }
}

// The links and names of the offer itself.
TEST_F(Download, OfferedLinksAndNamesAreChecked) {
  // Each case changes one link or name of an otherwise valid offer; an empty link means the test
  // server's own route, and the NUL name is built with an explicit length 10 so the NUL stays
  // inside.
  const struct {
    const char* name;
    std::string installer_name;
    std::string installer_link;
    std::string sums_link;
    std::string error;
  } cases[] = {
      {"installer over http", "setup.deb", "http://127.0.0.1/dl/setup.deb", "", "Update downloads must use https."},
      {"installer elsewhere", "setup.deb", "https://example.com/setup.deb", "",
       "Update came from an unexpected host: example.com"},
      {"checksum file elsewhere", "setup.deb", "", "https://example.org/SHA256SUMS.txt",
       "Update came from an unexpected host: example.org"},
      {"name with a folder", "../../setup.deb", "", "", "This update is not listed in its own checksum file."},
      {"name with a NUL", std::string("setup\0.deb", 10), "", "", "This update is not listed in its own checksum file."},
  };
  for (const auto& c : cases) {
    serve_release();
    ASSERT_EQ(check()["status"], "available");
    Json asset = Json::object({{"name", c.installer_name},
                               {"size", installer.size()},
                               {"browser_download_url", c.installer_link.empty() ? server.url("/dl/setup.deb")
                                                                                  : c.installer_link}});
    Json sums = Json::object({{"name", "SHA256SUMS.txt"},
                              {"browser_download_url", c.sums_link.empty() ? server.url("/dl/SHA256SUMS.txt") : c.sums_link}});
    Route r;
    // The checksum file also lists the installer under the case's own name, so a refusal of a bad
    // name comes from the file-name test, not from a missing entry.
    r.body = sha256_hex(installer) + "  " + c.installer_name + "\n" + sha256_hex(installer) + "  setup.deb\n";
    server.route("/dl/SHA256SUMS.txt", r);
    asset["release_assets"] = Json::array({asset, sums});
    store_pending(asset);
    const Json state = download();
    EXPECT_EQ(state["status"], "error") << c.name;
    EXPECT_EQ(state["error"], c.error) << c.name;
    EXPECT_TRUE(download_folders().empty()) << c.name;
  }
  try {
    // A release whose assets hold no checksum file is refused by fetch_checksums directly.
    fetch_checksums(Json::array({Json::object({{"name", "setup.deb"}})}));
    ADD_FAILURE() << "no checksum file was accepted";
  } catch (const UpdateRefused& e) {
    EXPECT_STREQ(e.what(), "This update has no checksum file.");
  }
}

TEST_F(Download, OneDownloadAtATimeAndItsFolderSurvivesAPageLoad) {
  serve_release();
  ASSERT_EQ(check()["status"], "available");
  Route slow;
  slow.body = installer;
  // A 1.5 s stall keeps the download running while the second start and the page load happen.
  slow.stall_ms = 1500;
  server.route("/dl/setup.deb", slow);
  EXPECT_EQ(start_download().dump(), R"({"ok":true})");
  waited_for("downloading");
  // Once a download has started the offer is no longer waiting, so the second start is refused.
  EXPECT_EQ(start_download().dump(), R"({"ok":false,"error":"No update is waiting to be downloaded."})");
  // A page load meanwhile: its purge leaves the running download's folder.
  ASSERT_EQ(download_folders().size(), 1u);
  const fs::path running = download_folders()[0];
  serve_json("{}", 404);
  // A page load with a 404 release answer; its purge must skip the folder still marked.
  init(window);
  EXPECT_TRUE(fs::exists(running));
  wait_for_workers();
  const Json state = get_update_state();
  EXPECT_EQ(state["status"], "ready") << state.dump();
  // The installer ends up in the very folder that survived the purge.
  EXPECT_EQ(fs::path(state["installer_path"].get<std::string>()).parent_path(), running);
  // Dismissing leaves the record as it is otherwise; a page load then deletes it.
  dismiss_update();
  init(window);
  wait_for_workers();
  // After dismissal and the end of the download, the next page load purges the folder.
  EXPECT_FALSE(fs::exists(running));
  set_state({{"status", "ready"}});
  // Forcing the status back to ready does not help once the folder is gone; open_installer still
  // refuses.
  EXPECT_EQ(open_installer().dump(), R"({"ok":false,"error":"No verified installer is ready."})");
}

TEST_F(Download, DownloadFolderThatCannotBeMadeEndsInError) {
  serve_release();
  ASSERT_EQ(check()["status"], "available");
  const fs::path updates = config::updates_dir();
  fs::remove_all(updates);
  // A plain file where the updates root should be makes folder creation fail; it is removed at the
  // end so later tests find the path free.
  std::ofstream(updates) << "in the way";
  const Json state = download();
  EXPECT_EQ(state["status"], "error");
  EXPECT_EQ(state["error"], "The update could not be downloaded.");
  fs::remove(updates);
}

// The open hands the verified file to the opener as one argument, then the
// quit releases every document lock and ends the process with code 0.
TEST_F(Download, OpenInstallerStartsTheOpenerAndQuits) {
  serve_release();
  ASSERT_EQ(check()["status"], "available");
  ASSERT_EQ(download()["status"], "ready");
  EXPECT_EQ(dismiss_update().dump(), R"({"ok":true})");
  EXPECT_EQ(open_installer().dump(), R"({"ok":false,"error":"No verified installer is ready."})");
  // set_state changes only the status here, so the earlier installer_path is read back.
  set_state({{"status", "ready"}});
  const std::string path = get_update_state()["installer_path"];

  // A stand-in opener that writes down the arguments it was given.
  const fs::path opener = root / "opener";
  // The script records its argument count and its first argument next to itself in "<path>.out".
  std::ofstream(opener) << "#!/bin/sh\n{ echo \"$#\"; printf '%s' \"$1\"; } > \"$0.out\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  const fs::path document = root / "section.psf9";
  std::ofstream(document) << "x";

  // An opener path that does not exist must be refused with a sentence naming the installer's
  // path, and the failure logged.
  use_service({server.url("/repos/"), {"127.0.0.1"}, (root / "ca.pem").string(), (root / "missing-opener").string()});
  const Json refused = open_installer();
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["error"], "The installer could not be started. Open it yourself: it is " + path + ".");
  EXPECT_NE(log_text().find("ERROR updater: open_installer failed"), std::string::npos);
  EXPECT_NE(log_text().find("cannot start"), std::string::npos);

  use_service({server.url("/repos/"), {"127.0.0.1"}, (root / "ca.pem").string(), opener.string()});
  // In the child, exit codes 5, 6 and 7 mark the step that failed, so a 0 can only come from
  // open_installer's quit.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        if (doc_lock::acquire(doc_lock::document_key(document.string())).status != doc_lock::LockStatus::Ok)
          std::_Exit(5);
        if (open_installer() != Json::object({{"ok", true}})) std::_Exit(6);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0), "\\[allow close\\]\n\\[destroy\\]");
  // The opener received exactly one argument, the installer's path.
  EXPECT_EQ(base::read_file(opener.string() + ".out"), "1\n" + path);
  // The lock file is gone, so the quit released the document lock.
  EXPECT_FALSE(fs::exists(document.string() + ".lock"));
}

}  // namespace
}  // namespace sf9::updater::testing
