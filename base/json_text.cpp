/*
 * Writes a value as compact JSON; invalid UTF-8 in strings either throws or becomes U+FFFD.
 */
#include "base/json_text.h"

namespace sf9::base {

std::string json_text(const nlohmann::ordered_json& value, BadUtf8 bad) {
  using Json = nlohmann::ordered_json;
  return value.dump(-1, ' ', false, bad == BadUtf8::Throw ? Json::error_handler_t::strict : Json::error_handler_t::replace);
}

}  // namespace sf9::base
