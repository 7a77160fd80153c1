#pragma once
// Test fixture of the document and recent-file operations: a fresh folder per
// test holding the home and per-user data folders, a fake window, and one Api.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/test_env.h"
#include "logic/api.h"
#include "logic/fake_toolkit.h"

namespace sf9::logic::testing {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The bytes of a lock file naming `pid`.
inline std::string lock_bytes(long pid) { return "{\"pid\": " + std::to_string(pid) + "}"; }

class DocsFixture : public ::testing::Test {
 public:
  void SetUp() override { fresh(); }
  void TearDown() override {
    api_.reset();
    toolkit_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A new folder, settings file, window and Api (table tests call it per row).
  void fresh() {
    api_.reset();
    toolkit_.reset();
    static int counter = 0;
    // Windows keeps a file that is open (a test's log) and so its folder: that one stays behind.
    std::error_code kept;
    if (!root_.empty()) fs::remove_all(root_, kept);
    root_ = fs::temp_directory_path() /
            ("sf9-docs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "local");
    fs::create_directories(root_ / "docs");
    base::testing::set_env("HOME", (root_ / "home").string());
    base::testing::set_env("USERPROFILE", (root_ / "home").string());
    base::testing::set_env("LOCALAPPDATA", (root_ / "local").string());
    base::testing::forget_machine_settings();
    toolkit_ = std::make_unique<FakeToolkit>();
    WindowOptions options;
    options.title = "test";
    toolkit_->create_window(options);
    api_ = std::make_unique<Api>(*toolkit_, resources_);
  }

  Api& api() { return *api_; }
  FakeWindow& window() { return *toolkit_->first_window(); }
  fs::path doc(const std::string& name) const { return root_ / "docs" / name; }
  std::string path(const std::string& name) const { return doc(name).string(); }
  fs::path lock_of(const std::string& name) const { return doc(name + ".lock"); }
  fs::path settings_file() const { return fs::path(api_->config_path); }
  Json settings() { return Json::parse(read_bytes(settings_file())); }

  // A lock file of another running process.
  void lock_by_other(const std::string& name) { write_bytes(lock_of(name), lock_bytes(base::testing::live_other_pid())); }
  bool locked_by_us(const std::string& name) const {
    return fs::exists(lock_of(name)) && read_bytes(lock_of(name)) == lock_bytes(::getpid());
  }

  fs::path root_;
  CoreResources resources_;
  std::unique_ptr<FakeToolkit> toolkit_;
  std::unique_ptr<Api> api_;
};

}  // namespace sf9::logic::testing
