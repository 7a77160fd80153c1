#pragma once
// Remarks, subject types and the names of the school head and adviser print
// blank for any empty-looking value: null, false, 0, the empty text and an
// empty list or map. This is wider than JavaScript truthiness (which keeps
// an empty list or map), so a stray {} from the page never prints as
// "[object Object]" in a remark cell.
#include <string>

#include "card_render/values.h"

namespace sf9::card_render {

inline bool prints_blank(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Array: return v.as_array().empty();
    case JsonValue::Kind::Object: return v.as_object().empty();
    case JsonValue::Kind::Float: return v.as_float() == 0;  // NaN prints as "NaN"
    default: return !_truthy(v);
  }
}

// The value's escaped text, or nothing when it prints blank.
inline void append_unless_blank(std::string& out, const JsonValue& v) {
  if (!prints_blank(v)) append_esc(out, v);
}

}  // namespace sf9::card_render
