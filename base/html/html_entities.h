#pragma once
// HTML character references, decoded the way the HTML standard (and Python's
// html.unescape) does it. The tables come from gen_html_entities.py.
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base::html {

// The replacement text of a named reference, looked up by its exact name
// ("amp;", or the legacy "amp" without the semicolon), or nullopt.
SF9_EXPORT std::optional<std::string_view> find_html_entity(std::string_view name);

// The character that the standard puts in place of a numeric reference to
// `number` (0 and the Windows-1252 range 0x80-0x9F), or nullopt.
SF9_EXPORT std::optional<char32_t> html_charref_replacement(char32_t number);

// Whether a numeric reference to `cp` decodes to nothing (controls and
// non-characters).
SF9_EXPORT bool is_html_invalid_codepoint(char32_t cp);

// Appends what a numeric reference to `number` stands for: the replacement
// above, U+FFFD for a surrogate or a number past U+10FFFF, nothing for an
// invalid code point, else the character itself.
SF9_EXPORT void append_html_numeric_ref(std::string& out, char32_t number);

// Decodes every character reference in UTF-8 text as Python's html.unescape:
// "&name;" and the legacy names without ";" (longest known prefix wins),
// "&#123;" and "&#x7B;" with or without ";", invalid numbers replaced as the
// standard says. Anything that is not a reference stays as it is.
SF9_EXPORT std::string html_unescape(std::string_view text);

}  // namespace sf9::base::html
