// Giving locks up: a lock file is deleted only while it carries this
// process's id; a lock that another process has taken since stays.
#include <exception>

#include "base/text/pytext.h"
#include "doc_lock/doc_lock.h"
#include "doc_lock/held.h"
#include "doc_lock/liveness.h"
#include "doc_lock/lock_file.h"
#include "doc_lock/lock_log.h"
#include "doc_lock/lock_path.h"
#include "doc_lock/owner_pid.h"

namespace sf9::doc_lock {

using base::log::Level;

void release(const DocumentKey& key) {
  const std::string lock_path = held::take(key).value_or(_lock_path(key));
  if (path_kind(lock_path) != PathKind::RegularFile) return;
  const std::string shown = base::py_repr(key.text());
  try {
    const LockOwner owner = read_lock(read_lock_file(lock_path));
    // Our id in another computer's lock is another process.
    if (is_ours(owner)) {
      _silent_remove(lock_path);
      log_line(Level::Info, "release(" + shown + "): lock removed");
    } else {
      log_line(Level::Debug, "release(" + shown + "): lock belongs to another pid" + kDash + "leaving it");
    }
  } catch (const std::exception& e) {
    log_line(Level::Warning, "release(" + shown + "): " + e.what());
  }
}

void release_all() {
  // A copy: entries made while this runs are not released by it.
  for (const DocumentKey& document : held::documents()) release(document);
  log_line(Level::Info, "release_all(): all locks released");
}

std::optional<std::string> who_has(const DocumentKey& key) {
  try {
    const std::string lock_path = _lock_path(key);
    if (path_kind(lock_path) != PathKind::RegularFile) return std::nullopt;
    const LockOwner owner = read_lock(read_lock_file(lock_path));
    switch (holder_of(owner, lock_path)) {
      case Holder::Ours:
      case Holder::Running:
        return "PID " + owner.pid.decimal();
      case Holder::Elsewhere:
        return "PID " + owner.pid.decimal() + " on " + shown_computer(*owner.host);
      case Holder::Reused:
      case Holder::Gone:
        break;
    }
    return std::nullopt;
  } catch (const LockFileDenied&) {
    return "another user (the lock file may not be read)";
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace sf9::doc_lock
