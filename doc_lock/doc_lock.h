#pragma once
// Document locks: a lock file beside each open document, stale-lock recovery
// by process liveness, and the release of every lock before exit.
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

class DocumentKey;

// The key of the document at `filepath` (relative or absolute, any form):
// the file that the system opens through it. On POSIX the part of the path
// that is there is resolved by the system itself (every link, and ".." after
// one, followed as it follows them); a link in the last part is followed to
// its end; what is there is spelled as its folder lists it (a disk that
// ignores letter case opens one file by every spelling); what is not there
// yet keeps its names below the folder that is. Where a folder on the way may
// not be looked into, the system cannot be asked: the key is the path's own
// text, made absolute and normalised without touching the disk. On Windows,
// the final path of the file, or of its folder, where they are there; else
// the path made absolute and normalised as text. The key is the base of the
// lock file's path (the key with ".lock" appended) and of the held locks. A
// hard link's names are two keys, each with its own lock.
// Throws std::system_error when the current folder cannot be known.
SF9_EXPORT DocumentKey document_key(const std::string& filepath);

// A document's key, found once by document_key and then kept as it is: the
// lock, the read and the write of the call that found it, and of the window
// or the open that keeps it, all go to the file it names, whatever a link on
// the way names later. Only document_key makes one, so a path's text cannot
// stand where a key is meant.
class DocumentKey {
 public:
  // The file's path as the system resolved it: what a read or a write given
  // the key opens.
  const std::string& text() const { return text_; }

 private:
  friend DocumentKey document_key(const std::string& filepath);
  // Not explicit: each system's document_key returns the text it resolved.
  DocumentKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// Whether two keys name one document, that is, one lock file: the same
// name in the same folder (letter case ignored on Windows), that folder
// reached by either text.
SF9_EXPORT bool same_document(const DocumentKey& a, const DocumentKey& b);

// Takes the lock of the document `key` names. Never throws for a lock
// problem: the status says what happened.
SF9_EXPORT LockResult acquire(const DocumentKey& key);
// Gives back this process's lock of the document `key` names.
SF9_EXPORT void release(const DocumentKey& key);
SF9_EXPORT void release_all();
// Who holds the document's lock, or nothing when no one does (no lock file,
// an owner that is gone, an unreadable file): "PID <n>" for a running process
// of this computer, "PID <n> on <computer>" for another computer's lock, and
// "another user (the lock file may not be read)" for a lock file that this
// user may not read.
SF9_EXPORT std::optional<std::string> who_has(const DocumentKey& key);

}  // namespace sf9::doc_lock
