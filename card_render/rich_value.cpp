/*
 * Sanitizes any JSON value as rich text: a string goes in directly, and any other value is first
 * converted with _js_str.
 */
#include "card_render/rich_value.h"

#include <string_view>

namespace sf9::card_render {

void append_rich(std::string& out, const JsonValue& value) {
  if (value.is_string()) {
    append_rich(out, std::string_view(value.as_string()));
    return;
  }
  append_rich(out, std::string_view(_js_str(value)));
}

std::string rich(const JsonValue& value) {
  std::string out;
  append_rich(out, value);
  return out;
}

}  // namespace sf9::card_render
