#pragma once
// Base64 of RFC 4648 in its two alphabets: the standard one ("+/") and the
// URL-safe one ("-_"), both with "=" padding.
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

enum class Base64Alphabet { Standard, UrlSafe };

SF9_EXPORT std::string base64_encode(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::Standard);

// Strict decoding: only the alphabet's 64 characters, the length a multiple of
// four, "=" only as the final one or two characters, and no stray bits in the
// last character. Nothing when the text breaks any of these rules.
SF9_EXPORT std::optional<std::string> base64_decode(std::string_view text,
                                                    Base64Alphabet alphabet = Base64Alphabet::Standard);

// Decodes as Python's base64.urlsafe_b64decode() does: both alphabets, even
// mixed; every other byte (line breaks, blanks, anything not in an alphabet)
// is skipped; a complete "=" padding ends the input and what follows it is
// ignored; unused bits of the last character are not checked. Nothing when the
// data characters do not make whole groups ("Incorrect padding"). Fernet
// tokens are read this way, so that every token the reference implementation
// opens opens here too.
SF9_EXPORT std::optional<std::string> base64_decode_lenient(std::string_view text);

}  // namespace sf9::base
