// Taking a document's lock: a lock of a running process is refused; a lock
// whose owner is gone, or that cannot be read, is deleted and taken over.
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

#include "base/system/files.h"
#include "base/text/pytext.h"
#include "doc_lock/doc_lock.h"
#include "doc_lock/held.h"
#include "doc_lock/liveness.h"
#include "doc_lock/lock_file.h"
#include "doc_lock/lock_log.h"
#include "doc_lock/lock_path.h"
#include "doc_lock/owner_pid.h"

namespace sf9::doc_lock {
namespace {

using base::log::Level;

// Each round either answers or finds that another process changed the lock
// file under it (created it first, or took a stale one over first); then it
// looks again. Only a file that keeps changing runs out of rounds.
constexpr int kRounds = 16;
// Where the file system has no hard links, a new lock file is empty for a
// moment before its id is written; an empty file is given that moment, a few
// times over, before it counts as unreadable.
constexpr int kEmptyWaits = 3;
constexpr auto kEmptyWait = std::chrono::milliseconds(5);

std::string file_name(const std::string& path) { return std::string(base::last_path_component(path)); }

std::string refusal(const std::string& document, const OwnerPid& owner) {
  return "\"" + file_name(document) + "\" is already open in another window of Parvela Automated SF9 (PID " +
         owner.decimal() + ").";
}

// The same refusal when the lock file may not be read: its owner is unknown.
std::string refusal_unread(const std::string& document) {
  return "\"" + file_name(document) +
         "\" is already open in another window of Parvela Automated SF9 (its lock file may not be read by this user).";
}

// Another computer's lock: only that computer can tell whether it is still
// used, so the teacher is told where, and how to free the document once it
// is not.
std::string refusal_elsewhere(const std::string& document, const std::string& lock_path, const LockOwner& owner) {
  return "\"" + file_name(document) + "\" is already open in Parvela Automated SF9 on another computer, \"" +
         shown_computer(*owner.host) + "\" (PID " + owner.pid.decimal() +
         "). Close it there. If that computer is no longer using it (it was switched off, or the application "
         "stopped there), delete the file \"" +
         file_name(lock_path) + "\" in the document's folder, then try again.";
}

LockResult answer(LockStatus status, std::optional<std::string> message = std::nullopt) {
  return LockResult{status, std::move(message), {}};
}

void log_unreadable(const std::string& shown, const std::string& error) {
  log_line(Level::Warning, "acquire(" + shown + "): could not read lock file" + kDash + error + kDash +
                               "treating as stale");
}

LockResult created(const DocumentKey& document, const std::string& lock_path, const std::string& shown) {
  held::put(document, lock_path);
  log_line(Level::Info, "acquire(" + shown + "): lock created at " + base::py_repr(lock_path));
  return answer(LockStatus::Ok);
}

LockResult failed(const std::string& shown, const LockFileFailure& failure) {
  log_line(Level::Error, "acquire(" + shown + "): could not write lock" + kDash + failure.message);
  return LockResult{LockStatus::Error, failure.message, failure.code};
}

// The verdict on a lock file's bytes, or nothing when the lock is stale or
// unreadable (and has been logged as such).
std::optional<LockResult> judge(const std::string& bytes, const std::string& document, const std::string& shown,
                                const std::string& lock_path) {
  try {
    const LockOwner owner = read_lock(bytes);
    const std::string pid = owner.pid.decimal();
    switch (holder_of(owner, lock_path)) {
      case Holder::Ours:
        log_line(Level::Debug, "acquire(" + shown + "): already held by us" + kDash + "OK");
        return answer(LockStatus::Ok);
      case Holder::Elsewhere:
        log_line(Level::Warning, "acquire(" + shown + "): LOCKED by pid=" + pid + " on host=" + base::py_repr(*owner.host));
        return answer(LockStatus::Locked, refusal_elsewhere(document, lock_path, owner));
      case Holder::Running:
        log_line(Level::Warning, "acquire(" + shown + "): LOCKED by pid=" + pid);
        return answer(LockStatus::Locked, refusal(document, owner.pid));
      case Holder::Reused:
        log_line(Level::Info, "acquire(" + shown + "): stale lock from pid=" + pid + ", now another program" + kDash +
                                  "removing");
        return std::nullopt;
      case Holder::Gone:
        log_line(Level::Info, "acquire(" + shown + "): stale lock from dead pid=" + pid + kDash + "removing");
        return std::nullopt;
    }
  } catch (const std::exception& e) {
    log_unreadable(shown, e.what());
  }
  return std::nullopt;
}

}  // namespace

LockResult acquire(const DocumentKey& key) {
  const std::string& document = key.text();
  const std::string lock_path = _lock_path(key);
  const std::string shown = base::py_repr(document);
  const std::string content = lock_content(current_pid(), this_computer());

  int empty_waits = 0;
  for (int round = 0; round < kRounds; ++round) {
    const PathKind kind = path_kind(lock_path);
    if (kind == PathKind::RegularFile || kind == PathKind::Link) {
      auto examined = ExaminedLock::open(lock_path);
      if (!examined) continue;  // replaced while we looked: look again
      std::optional<std::string> bytes;
      try {
        bytes = examined->read();
      } catch (const LockFileDenied& e) {
        // Another user's lock: not ours to judge, nor to delete.
        log_line(Level::Warning, "acquire(" + shown + "): LOCKED by an owner whose lock file may not be read" + kDash +
                                     e.what());
        return answer(LockStatus::Locked, refusal_unread(document));
      } catch (const std::exception& e) {
        log_unreadable(shown, e.what());
      }
      if (bytes && bytes->empty() && empty_waits < kEmptyWaits) {
        ++empty_waits;
        examined.reset();
        std::this_thread::sleep_for(kEmptyWait);
        continue;
      }
      if (bytes) {
        if (auto verdict = judge(*bytes, document, shown, lock_path)) return *verdict;
      }
      if (!examined->remove()) {
        // It cannot be deleted (a folder that allows writing files but not
        // removing them): write over it while it is still guarded.
        if (auto failure = examined->overwrite(content)) return failed(shown, *failure);
        return created(key, lock_path, shown);
      }
    }
    const CreateResult made = create_lock_file(lock_path, content);
    if (made.outcome == CreateResult::Taken) continue;  // another process was first: judge its lock
    if (made.outcome == CreateResult::Failed) return failed(shown, made.failure);
    return created(key, lock_path, shown);
  }
  return failed(shown, {{}, "the lock file " + base::py_repr(lock_path) + " kept changing while it was taken"});
}

}  // namespace sf9::doc_lock
