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

// The owner of a lock file's bytes: UTF-8 JSON of an object whose member "pid"
// is an integer (a fraction is cut toward zero, true and false are 1 and 0, a
// text of a decimal integer is parsed); a missing "pid" is 0. Throws
// LockFileError for anything else.
OwnerPid read_owner(std::string_view bytes);

// The bytes this process writes into a lock file: {"pid": <id>}.
std::string lock_content(std::int64_t pid);

}  // namespace sf9::doc_lock
