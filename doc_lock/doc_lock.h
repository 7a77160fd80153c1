#pragma once
// Document locks: a lock file beside each open document, stale-lock recovery
// by process liveness, and the release of every lock before exit.
#include <optional>
#include <string>

#include "base/export.h"

// <windows.h> defines ERROR as a macro; keep it away from the constant's name
// here (a Windows caller that includes both writes the name after an #undef).
#pragma push_macro("ERROR")
#undef ERROR

namespace sf9::doc_lock {

struct SF9_EXPORT LockResult {
  static const char* const OK;      // "ok"
  static const char* const LOCKED;  // "locked"
  static const char* const ERROR;   // "error"

  std::string status;
  std::optional<std::string> message;  // none for OK
};

// Takes the lock of the document at `filepath` (any form of the path). Never
// throws for a lock problem: the status says what happened.
SF9_EXPORT LockResult acquire(const std::string& filepath);
SF9_EXPORT void release(const std::string& filepath);
SF9_EXPORT void release_all();
// "PID <n>" when the document's lock file names a running process.
SF9_EXPORT std::optional<std::string> who_has(const std::string& filepath);

}  // namespace sf9::doc_lock

#pragma pop_macro("ERROR")
