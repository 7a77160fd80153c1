#pragma once
// Shared by the core's tests: an isolated home, resources under a test key,
// and process hooks that record instead of exiting.
#include <gtest/gtest.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/system/atomic_file.h"
#include "base/crypto/base64.h"
#include "base/crypto/fernet.h"
#include "base/system/log.h"
#include "base/testing/test_env.h"
#include "base/testing/test_folder.h"
#include "config/config.h"
#include "logic/api.h"
#include "logic/fake_toolkit.h"
#include "logic/process_hooks.h"
#include "logic/resources.h"

namespace sf9::logic::testing {

namespace fs = std::filesystem;

// A Fernet key made for this test run only.
inline std::string test_key() {
  unsigned char bytes[32];
  RAND_bytes(bytes, sizeof bytes);
  return base::base64_encode(std::string(reinterpret_cast<char*>(bytes), sizeof bytes), base::Base64Alphabet::UrlSafe);
}

// Each test in its own folder, which is also HOME and LOCALAPPDATA, so the
// settings folder, the log and every document lie inside it.
class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.emplace("logic");
    root = home_->path();
    base::testing::forget_machine_settings();
    resources.page_key = test_key();
    resources.page_token = base::fernet_encrypt(resources.page_key, "<!DOCTYPE html><html><head></head><body></body></html>");
    resources.base_dir = root.string();
    resources.skeleton_html = "<p>splash</p>";
  }
  void TearDown() override {
    base::log::reset();
    home_.reset();
  }

  std::string config_text() const { return base::read_file(config::config_path()); }
  void write_config(const std::string& text) const { base::write_file_atomically(config::config_path(), text); }
  std::string log_text() const {
    std::error_code ec;
    if (!fs::exists(config::log_path(), ec)) return {};
    return base::testing::unix_lines(base::read_file(config::log_path()));
  }
  void configure_log() const { base::log::configure(config::log_path()); }

  std::optional<base::testing::TempHome> home_;
  fs::path root;
  CoreResources resources;
  FakeToolkit toolkit;
};

// Process hooks that record the exit and the sleeps and keep daemon work
// until the test runs it.
class RecordedHooks {
 public:
  ProcessHooks hooks() {
    ProcessHooks h;
    h.exit_now = [this](int code) {
      std::lock_guard lock(mutex_);
      exits_.push_back(code);
    };
    h.sleep = [this](std::chrono::milliseconds d) {
      std::lock_guard lock(mutex_);
      sleeps_.push_back(d);
    };
    h.start_daemon = [this](std::function<void()> work) {
      std::lock_guard lock(mutex_);
      daemons_.push_back(std::move(work));
    };
    return h;
  }

  // Runs the daemon work queued so far (and what that queues), in order.
  void run_daemons() {
    for (;;) {
      std::function<void()> work;
      {
        std::lock_guard lock(mutex_);
        if (daemons_.empty()) return;
        work = std::move(daemons_.front());
        daemons_.erase(daemons_.begin());
      }
      work();
    }
  }

  std::size_t pending_daemons() {
    std::lock_guard lock(mutex_);
    return daemons_.size();
  }
  std::vector<int> exits() {
    std::lock_guard lock(mutex_);
    return exits_;
  }
  std::vector<std::chrono::milliseconds> sleeps() {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> daemons_;
  std::vector<int> exits_;
  std::vector<std::chrono::milliseconds> sleeps_;
};

inline void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace sf9::logic::testing
