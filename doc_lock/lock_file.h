#pragma once
// The lock file on disk; one implementation per platform. Lock files are
// never followed through a link, never written half-visible, and never
// created over an existing one.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sf9::doc_lock {

// A failure of the system met on a lock file: its code, and its message as
// the log and a refused lock word it ("[Errno 13] Permission denied: '...'").
struct LockFileFailure {
  std::error_code code;
  std::string message;
};

// What a path names; a link is not followed.
enum class PathKind { Missing, RegularFile, Link, Other };
PathKind path_kind(const std::string& path);

// The bytes of the lock file at `path`. Throws LockFileError with the
// system's message (a link gives "Too many levels of symbolic links").
std::string read_lock_file(const std::string& path);

// Deletes the file at `path`; a missing file and every other failure are ignored.
void _silent_remove(const std::string& path);

// A lock file held open while this process judges it. Taking over a stale
// lock is a read, a delete and a create; the guard makes two processes that
// judge one stale file take turns, and the later one finds the file gone or
// replaced and looks again instead of deleting the winner's new lock.
class ExaminedLock {
 public:
  // Nothing when the file vanished or was replaced before it could be guarded.
  static std::optional<ExaminedLock> open(const std::string& path);
  ExaminedLock(ExaminedLock&&) noexcept;
  ExaminedLock& operator=(ExaminedLock&&) noexcept;
  ~ExaminedLock();

  // The file's bytes; throws LockFileError when it cannot be opened or read.
  std::string read() const;
  // Deletes the examined file; false when the system refused.
  bool remove();
  // Writes `bytes` over the examined file in place (when it cannot be
  // deleted); the system's failure, if any.
  std::optional<LockFileFailure> overwrite(std::string_view bytes);

  struct State;

 private:
  explicit ExaminedLock(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Puts a new lock file holding `bytes` at `path` only when nothing is there.
// The file appears with its whole content at once where the file system
// allows (a reader never sees it empty).
struct CreateResult {
  enum Outcome { Created, Taken, Failed } outcome;
  LockFileFailure failure;  // for Failed
};
CreateResult create_lock_file(const std::string& path, std::string_view bytes);

}  // namespace sf9::doc_lock
