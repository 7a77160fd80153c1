#pragma once
// Text made safe to stand in HTML: as an element's text, as a double-quoted
// attribute value, or as one declaration of a double-quoted style attribute.
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base::html {

// Element text: "&", "<", ">" escaped. Quotes stay.
SF9_EXPORT std::string esc(std::string_view text);
SF9_EXPORT void append_esc(std::string& out, std::string_view text);

// Double-quoted attribute value: esc() plus '"' as "&quot;".
SF9_EXPORT std::string _attr(std::string_view text);
SF9_EXPORT void append_attr(std::string& out, std::string_view text);

// A value admitted into one declaration of a double-quoted style attribute,
// or nullopt when it could end the declaration, the attribute or the element,
// load a resource, or is empty.
SF9_EXPORT std::optional<std::string> _css_value(std::string_view text);

}  // namespace sf9::base::html
