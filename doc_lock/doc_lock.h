#pragma once
// Document locks: a lock file beside each open document, stale-lock recovery
// by process liveness, and the release of every lock before exit.
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/export.h"

namespace sf9::doc_lock {

// What `acquire` found: the lock is this process's now (or was already),
// another running process holds it, or no lock file could be written.
enum class LockStatus { Ok, Locked, Error };

// The status's own word: "ok", "locked" or "error".
SF9_EXPORT std::string_view status_text(LockStatus status);

struct LockResult {
  LockStatus status = LockStatus::Error;
  std::optional<std::string> message;  // none for Ok
  // For Error: the system's error that stopped the write, so that a caller
  // can tell the teacher what it means without reading the message; empty
  // when the failure was not the system's (a lock file that kept changing).
  std::error_code error;
};

// The key of the document at `filepath` (relative or absolute, any form):
// the file that the system opens through it. On POSIX the part of the path
// that is there is resolved by the system itself (every link, and ".." after
// one, followed as it follows them); a link in the last part is followed to
// its end; what is there is spelled as its folder lists it (a disk that
// ignores letter case opens one file by every spelling); what is not there
// yet keeps its names below the folder that is.
// On Windows, the final path of the file, or of its folder, where they are
// there; else the path made absolute and normalised as text. The key is the
// base of the lock file's path (the key with ".lock" appended) and of the
// held locks. A hard link's names are two keys, each with its own lock.
// Throws std::system_error when the current folder cannot be known.
SF9_EXPORT std::string document_key(const std::string& filepath);

// Whether two keys name one document, that is, one lock file: the same
// name in the same folder (letter case ignored on Windows), that folder
// reached by either text.
SF9_EXPORT bool same_document(const std::string& key_a, const std::string& key_b);

// Takes the lock of the document at `filepath` (any form of the path). Never
// throws for a lock problem: the status says what happened.
SF9_EXPORT LockResult acquire(const std::string& filepath);
SF9_EXPORT void release(const std::string& filepath);
SF9_EXPORT void release_all();
// Who holds the document's lock, or nothing when no one does (no lock file,
// an owner that is gone, an unreadable file): "PID <n>" for a running process
// of this computer, "PID <n> on <computer>" for another computer's lock, and
// "another user (the lock file may not be read)" for a lock file that this
// user may not read.
SF9_EXPORT std::optional<std::string> who_has(const std::string& filepath);

}  // namespace sf9::doc_lock
