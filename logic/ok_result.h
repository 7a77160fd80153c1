#pragma once
// The failed form of the answers that carry "ok": the print, export, register
// and help operations refuse with a reason and, where the teacher is told
// something, a message.
#include <string>

#include "logic/json.h"

namespace sf9::logic {

inline Json not_ok(const char* reason) {
  Json out = Json::object();
  out["ok"] = false;
  out["reason"] = reason;
  return out;
}

inline Json not_ok(const char* reason, const std::string& message) {
  Json out = not_ok(reason);
  out["message"] = message;
  return out;
}

}  // namespace sf9::logic
