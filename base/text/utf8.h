#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"

namespace sf9::base {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
SF9_EXPORT bool is_valid_utf8(std::string_view bytes);
// The length of the valid UTF-8 character at bytes[i], or 0 when none starts there.
SF9_EXPORT std::size_t utf8_sequence_length(std::string_view bytes, std::size_t i);

// Decodes valid UTF-8 into code points; invalid sequences become U+FFFD.
SF9_EXPORT std::u32string decode_utf8(std::string_view bytes);
SF9_EXPORT void append_utf8(std::string& out, char32_t cp);
SF9_EXPORT std::string encode_utf8(std::u32string_view text);

// Characters of UTF-8 text, an invalid byte counting as one.
SF9_EXPORT std::size_t utf8_length(std::string_view text);
// The text whole when it has at most `most` characters (counted as
// utf8_length counts them), else its first `most` characters and an
// ellipsis ("…"): a text of any length shown where only a little fits.
SF9_EXPORT std::string shortened_to(std::string_view text, std::size_t most);

}  // namespace sf9::base
