#pragma once
// For tests only (the library sf9_testing, never linked into a shipped one):
// a folder of the test's own that goes away with it, environment variables,
// and a temporary home.
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace sf9::base::testing {

class TempFolder {
 public:
  // Under the system's temporary folder, named after `tag`, a number drawn
  // once per process and a count, so that no two folders of any running
  // tests are ever one.
  explicit TempFolder(const std::string& tag) : path_(unique_path(tag)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }  // NOLINT: reads like a path at the call sites
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

 private:
  static std::filesystem::path unique_path(const std::string& tag) {
    static const unsigned run = std::random_device{}();
    static std::atomic<int> count{0};
    return std::filesystem::temp_directory_path() /
           ("sf9-" + tag + "-" + std::to_string(run) + "-" + std::to_string(count++));
  }

  std::filesystem::path path_;
};

// Sets or removes one environment variable (per platform: posix/test_env.cpp,
// windows/test_env.cpp). Windows' C library cannot hold an empty variable:
// setting one removes it.
void set_env(const char* name, const std::string& value);
void unset_env(const char* name);
std::optional<std::string> get_env(const char* name);

// One environment variable set for as long as this lives, then put back.
class ScopedEnv {
 public:
  // nullptr unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    old_ = get_env(name);
    put(name, value);
  }
  ~ScopedEnv() { put(name_.c_str(), old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void put(const char* name, const char* value) { value ? set_env(name, value) : unset_env(name); }

  std::string name_;
  std::optional<std::string> old_;
};

// A temporary folder that is the home (HOME, and USERPROFILE for Windows) and
// the per-user data folder (LOCALAPPDATA) while it lives, so that the settings folder, the logs and
// every document a test writes lie inside it and go away with it.
class TempHome : public TempFolder {
 public:
  struct Layout {
    const char* home = "";   // subfolder for HOME; "" is the folder itself
    const char* local = "";  // likewise for LOCALAPPDATA; nullptr leaves it unset
  };
  explicit TempHome(const std::string& tag) : TempHome(tag, Layout{}) {}
  TempHome(const std::string& tag, Layout layout)
      : TempFolder(tag),
        home_(made(layout.home)),
        local_(layout.local ? std::optional(made(layout.local)) : std::nullopt),
        home_env_("HOME", home_.string().c_str()),
        profile_env_("USERPROFILE", home_.string().c_str()),
        local_env_("LOCALAPPDATA", local_ ? local_->string().c_str() : nullptr) {}

  const std::filesystem::path& home() const { return home_; }

 private:
  std::filesystem::path made(const char* sub) const {
    const std::filesystem::path p = *sub ? path() / sub : path();
    std::filesystem::create_directories(p);
    return p;
  }

  std::filesystem::path home_;
  std::optional<std::filesystem::path> local_;
  ScopedEnv home_env_;
  ScopedEnv profile_env_;
  ScopedEnv local_env_;
};

}  // namespace sf9::base::testing
