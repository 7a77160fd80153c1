#pragma once
// Test fixture of the document and recent-file operations: a fresh folder per
// test holding the home and per-user data folders, a fake window, and one Api.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "base/system/log.h"
#include "base/testing/test_env.h"
#include "base/testing/test_folder.h"
#include "logic/api.h"
#include "logic/fake_toolkit.h"

namespace sf9::logic::testing {

namespace fs = std::filesystem;

// A section's text as the page writes it, and the same section changed.
inline const std::string DOC_TEXT = R"({"parvela_sf9": 1, "section": {}})";
inline const std::string CHANGED = R"({"parvela_sf9": 1, "section": {"changed": true}})";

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
    base::log::reset();
    api_.reset();
    toolkit_.reset();
    home_.reset();
  }

  // A new folder, settings file, window and Api (table tests call it per row).
  void fresh() {
    api_.reset();
    toolkit_.reset();
    home_.reset();
    home_.emplace("docs", base::testing::TempHome::Layout{.home = "home", .local = "local"});
    base::testing::forget_machine_settings();
    root_ = home_->path();
    fs::create_directories(root_ / "docs");
    toolkit_ = std::make_unique<FakeToolkit>();
    WindowOptions options;
    options.title = "test";
    toolkit_->create_window(options);
    document_writes_fail = false;
    settings_writes_fail = false;
    ProcessHooks hooks = ProcessHooks::real();
    hooks.document_write_step = [this](base::WriteStep) {
      if (document_writes_fail) throw full_disk();
    };
    hooks.settings_write_step = [this](base::WriteStep) {
      if (settings_writes_fail) throw full_disk();
    };
    api_ = std::make_unique<Api>(*toolkit_, resources_, hooks);
  }

  // While set, every write of a document (saves and templates), or of the
  // settings file, fails as on a full disk.
  bool document_writes_fail = false;
  bool settings_writes_fail = false;

  Api& api() { return *api_; }
  FakeWindow& window() { return *toolkit_->first_window(); }
  fs::path doc(const std::string& name) const { return root_ / "docs" / name; }
  std::string path(const std::string& name) const { return doc(name).string(); }
  fs::path lock_of(const std::string& name) const { return doc(name + ".lock"); }
  fs::path settings_file() const { return fs::path(api_->config_path()); }
  Json settings() { return Json::parse(read_bytes(settings_file())); }

  // The core's log lines go to a file of the test's own, read by log_text().
  void log_to_file() const { base::log::configure((root_ / "test.log").string()); }
  std::string log_text() const {
    std::error_code ec;
    return fs::exists(root_ / "test.log", ec) ? base::testing::unix_lines(read_bytes(root_ / "test.log")) : std::string();
  }

  // A lock file of another running process.
  void lock_by_other(const std::string& name) { write_bytes(lock_of(name), lock_bytes(base::testing::live_other_pid())); }
  // Our lock names our id (and this computer after it).
  bool locked_by_us(const std::string& name) const {
    if (!fs::exists(lock_of(name))) return false;
    const Json lock = Json::parse(read_bytes(lock_of(name)), nullptr, false);
    return lock.is_object() && lock.value("pid", 0L) == static_cast<long>(::getpid());
  }

  static std::system_error full_disk() {
    return std::system_error(std::make_error_code(std::errc::no_space_on_device), "write");
  }

  std::optional<base::testing::TempHome> home_;
  fs::path root_;
  CoreResources resources_;
  std::unique_ptr<FakeToolkit> toolkit_;
  std::unique_ptr<Api> api_;
};

}  // namespace sf9::logic::testing
