#pragma once
// The owner named by a lock file.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sf9::doc_lock {

// A lock file that cannot be opened, read or understood; what() says why.
class LockFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A lock file that exists but that this process may not read: someone else
// holds it (another user's window), which is not for this process to judge.
class LockFileDenied : public LockFileError {
 public:
  using LockFileError::LockFileError;
};

// A process id as a lock file gives it. Ids are read without a size limit (a
// damaged file may hold any number), so one too large for the system keeps
// its decimal text and fails only when the process query is asked about it.
class OwnerPid {
 public:
  static OwnerPid of(std::int64_t value);
  // Canonical decimal digits with an optional leading "-"; "0" for zero.
  static OwnerPid from_decimal(bool negative, std::string_view digits);

  const std::string& decimal() const { return decimal_; }
  bool positive() const { return decimal_ != "0" && decimal_.front() != '-'; }
  // The value when it fits 64 bits.
  std::optional<std::int64_t> value() const;
  bool operator==(const OwnerPid& other) const { return decimal_ == other.decimal_; }

 private:
  explicit OwnerPid(std::string decimal) : decimal_(std::move(decimal)) {}
  std::string decimal_;
};

// A lock is a few bytes: its readers stop after this many, and a larger file
// is unreadable.
inline constexpr std::size_t kLockFileBound = 4096;

// What a lock file says of its owner: the process, and the computer it runs
// on where the writer named one (earlier versions did not).
struct LockOwner {
  OwnerPid pid;
  std::optional<std::string> host;
};

// The owner of a lock file's bytes: UTF-8 JSON of an object whose member "pid"
// is an integer (a fraction is cut toward zero, true and false are 1 and 0, a
// text of a decimal integer is parsed); a missing "pid" is 0. The member
// "host" counts only as a non-empty text. Throws LockFileError for anything
// else, and for more bytes than kLockFileBound.
LockOwner read_lock(std::string_view bytes);

// A computer's name as a person is shown it: a lock file may hold any text,
// so controls go and a long name is cut short.
std::string shown_computer(const std::string& host);

// The bytes this process writes into a lock file: {"pid": <id>, "host": <name>},
// or {"pid": <id>} when this computer's name is unknown.
std::string lock_content(std::int64_t pid, const std::optional<std::string>& host);

}  // namespace sf9::doc_lock
