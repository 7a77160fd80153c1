#pragma once
// The updater against a local HTTPS release server, in a private home.
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/system/atomic_file.h"
#include "base/system/log.h"
#include "base/testing/test_folder.h"
#include "config/config.h"
#include "updater/service.h"
#include "updater/state.h"
#include "updater/test_server.h"
#include "updater/updater.h"

namespace sf9::updater::testing {
namespace fs = std::filesystem;

// The window: records every script the updater runs in it.
class RecordingWindow : public AppWindow {
 public:
  void run_script(const std::string& script) override {
    std::lock_guard hold(mutex_);
    scripts_.push_back(script);
  }
  void allow_close_without_prompt() override { std::fprintf(stderr, "[allow close]\n"); }
  void destroy() override { std::fprintf(stderr, "[destroy]\n"); }

  std::vector<std::string> scripts() const {
    std::lock_guard hold(mutex_);
    return scripts_;
  }
  // The statuses pushed, in order.
  std::vector<std::string> statuses() const {
    std::vector<std::string> out;
    for (const auto& s : scripts()) {
      const auto open = s.find('(');
      out.push_back(Json::parse(s.substr(open + 1, s.size() - open - 2))["status"]);
    }
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> scripts_;
};

inline std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += HEX[b >> 4];
    out += HEX[b & 15];
  }
  return out;
}

class ServerTest : public ::testing::Test {
 protected:
  // A folder name with blanks and shell characters: every path of the test lies under it.
  void SetUp() override {
    // The proxy settings of the machine running the tests would send the
    // local server's requests elsewhere; the proxy tests set their own.
    for (const char* name : PROXY_VARIABLES) proxy_env_.push_back(std::make_unique<base::testing::ScopedEnv>(name, nullptr));
    home_.emplace("upd $x;&`(");
    root = home_->path();
    base::log::configure((root / "updater.log").string());
    authority.write_pem((root / "ca.pem").string());
    use_service({server.url("/repos/"), {"127.0.0.1"}, (root / "ca.pem").string(), ""});
    window = std::make_shared<RecordingWindow>();
    installer = std::string(200000, 'i') + "end";
  }
  void TearDown() override {
    wait_for_workers();
    base::log::reset();
    home_.reset();
    proxy_env_.clear();
  }

  static constexpr const char* PROXY_VARIABLES[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                                    "no_proxy",    "NO_PROXY",    "http_proxy"};

  // Runs a check and answers how long it took, or nothing when it had not
  // ended after `patience`.
  std::optional<std::chrono::steady_clock::duration> timed_check(std::chrono::seconds patience) {
    const auto start = std::chrono::steady_clock::now();
    init(window);
    return waited_for_workers(start, patience);
  }

  // Starts the download of the offer; answers as timed_check does.
  std::optional<std::chrono::steady_clock::duration> timed_download(std::chrono::seconds patience) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(start_download().dump(), R"({"ok":true})");
    return waited_for_workers(start, patience);
  }

  static std::optional<std::chrono::steady_clock::duration> waited_for_workers(
      std::chrono::steady_clock::time_point start, std::chrono::seconds patience) {
    while (running_workers() > 0) {
      if (std::chrono::steady_clock::now() - start > patience) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::chrono::steady_clock::now() - start;
  }

  static void wait_for_workers() {
    for (int i = 0; i < 600 && running_workers() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  // Runs a check and waits until its thread has ended.
  Json check() {
    init(window);
    wait_for_workers();
    return get_update_state();
  }

  // Starts the download of the offer and waits until its thread has ended.
  Json download() {
    const Json answer = start_download();
    EXPECT_EQ(answer.dump(), R"({"ok":true})");
    wait_for_workers();
    return get_update_state();
  }

  Json waited_for(const char* status) {
    for (int i = 0; i < 600; ++i) {
      const Json state = get_update_state();
      if (state["status"] == status) return state;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "never reached " << status;
    return get_update_state();
  }

  Json asset(const std::string& name, const std::string& path, long long size) {
    return Json::object({{"name", name}, {"size", size}, {"browser_download_url", server.url(path)}, {"id", 7}});
  }

  // A release v1.0.7 with the installer "setup.deb" and its checksum file.
  void serve_release(const std::string& tag = "v1.0.7") {
    Json release = Json::object();
    release["tag_name"] = tag;
    release["assets"] = Json::array({asset("notes.txt", "/dl/notes.txt", 3), asset("setup.deb", "/dl/setup.deb", installer.size()),
                                     asset("SHA256SUMS.txt", "/dl/SHA256SUMS.txt", 100)});
    serve_json(release.dump());
    Route file;
    file.body = installer;
    server.route("/dl/setup.deb", file);
    Route sums;
    sums.body = sha256_hex("notes") + "  notes.txt\n" + sha256_hex(installer) + " *dist/setup.deb\n";
    server.route("/dl/SHA256SUMS.txt", sums);
  }

  void serve_json(const std::string& body, int status = 200) {
    Route r;
    r.status = status;
    r.body = body;
    server.route(latest_path(), r);
  }

  static std::string latest_path() {
    return std::string("/repos/") + config::GITHUB_OWNER + "/" + config::GITHUB_REPO + "/releases/latest";
  }

  std::string log_text() const {
    std::ifstream in(root / "updater.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The "update-" folders in the download root.
  std::vector<fs::path> download_folders() const {
    std::vector<fs::path> out;
    const fs::path updates = root / "ParvelaSF9" / "updates";
    if (!fs::exists(updates)) return out;
    for (const auto& e : fs::directory_iterator(updates))
      if (e.path().filename().string().rfind("update-", 0) == 0) out.push_back(e.path());
    return out;
  }

  // Public: the cases of a table arrange the server through them.
 public:
  std::vector<std::unique_ptr<base::testing::ScopedEnv>> proxy_env_;
  std::optional<base::testing::TempHome> home_;
  fs::path root;
  TestAuthority authority{"Test Release Authority"};
  TlsServer server{authority};
  std::shared_ptr<RecordingWindow> window;
  std::string installer;
};

}  // namespace sf9::updater::testing
