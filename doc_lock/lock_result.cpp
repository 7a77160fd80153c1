#include "doc_lock/doc_lock.h"

namespace sf9::doc_lock {

const char* const LockResult::OK = "ok";
const char* const LockResult::LOCKED = "locked";
const char* const LockResult::ERROR = "error";

}  // namespace sf9::doc_lock
