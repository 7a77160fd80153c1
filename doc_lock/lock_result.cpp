/*
 * Gives each LockStatus its text. Error, and any value outside the enum, answer "error".
 */
#include "doc_lock/doc_lock.h"

namespace sf9::doc_lock {

std::string_view status_text(LockStatus status) {
  switch (status) {
    case LockStatus::Ok:
      return "ok";
    case LockStatus::Locked:
      return "locked";
    case LockStatus::Error:
      break;
  }
  return "error";
}

}  // namespace sf9::doc_lock
