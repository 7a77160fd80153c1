#pragma once
// Shared fixture of the lock tests on every platform: a fresh folder and the
// module's log lines captured (DEBUG included).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/system/atomic_file.h"
#include "base/system/log.h"
#include "base/testing/test_folder.h"
#include "doc_lock/doc_lock.h"
#include "doc_lock/held.h"
#include "doc_lock/lock_log.h"

namespace sf9::doc_lock::testing {
namespace fs = std::filesystem;
using base::log::Level;

// Whether two paths are one document, asked as every caller asks it: by
// their keys.
inline bool same_document_file(const std::string& a, const std::string& b) {
  return same_document(document_key(a), document_key(b));
}

// The tests name documents by their paths: each call keys its path once, as
// the application does, then hands the lock functions the key.
inline LockResult acquire(const std::string& path) { return doc_lock::acquire(document_key(path)); }
inline void release(const std::string& path) { doc_lock::release(document_key(path)); }
inline std::optional<std::string> who_has(const std::string& path) { return doc_lock::who_has(document_key(path)); }

inline const std::string kDash = "\xe2\x80\x94";  // the em dash of the log lines

struct Line {
  Level level;
  std::string message;
  bool operator==(const Line& o) const { return level == o.level && message == o.message; }
};

inline std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << static_cast<int>(line.level) << " " << line.message;
}

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_log_tap([this](Level level, const std::string& message) {
      std::lock_guard guard(mutex_);
      lines_.push_back({level, message});
    });
  }
  void TearDown() override {
    release_all();
    set_log_tap(nullptr);
  }

  // A document path in the system's own form (backslashes on Windows), like the locks' keys.
  std::string doc(const std::string& name) const { return (dir_ / name).make_preferred().string(); }
  static std::string lock_of(const std::string& document) { return document + ".lock"; }
  static void put(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string bytes_of(const std::string& file) { return base::read_file(file); }

  std::vector<Line> lines() {
    std::lock_guard guard(mutex_);
    return lines_;
  }
  void forget_lines() {
    std::lock_guard guard(mutex_);
    lines_.clear();
  }

  const base::testing::TempFolder folder_{"doc-lock"};
  const fs::path& dir_ = folder_.path();

 private:
  std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace sf9::doc_lock::testing
