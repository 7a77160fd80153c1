#pragma once
// For tests only (header-only, never linked into a library): a folder of the
// test's own that goes away with it.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace sf9::base::testing {

class TempFolder {
 public:
  // Under the system's temporary folder, named after `tag` and this process,
  // so that tests running side by side never share one.
  explicit TempFolder(const std::string& tag)
      : path_(std::filesystem::temp_directory_path() / ("sf9-" + tag + "-" + std::to_string(::getpid()))) {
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
  std::filesystem::path path_;
};

}  // namespace sf9::base::testing
