#pragma once
// Fernet tokens (AES-128-CBC with PKCS7, HMAC-SHA256), shared by the section
// documents and the packaged page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/export.h"

namespace sf9::base {

// `key` is the 44-character URL-safe Base64 Fernet key. Fresh time and IV.
// Throws std::invalid_argument for a malformed key.
SF9_EXPORT std::string fernet_encrypt(std::string_view key, std::string_view plaintext);
// The same with a given time stamp and IV (16 bytes), so output can be compared byte for byte.
SF9_EXPORT std::string fernet_encrypt_at(std::string_view key, std::string_view plaintext, std::uint64_t time,
                                         std::string_view iv);
// The plaintext, or nothing when the token fails any check (no time-to-live).
SF9_EXPORT std::optional<std::string> fernet_decrypt(std::string_view key, std::string_view token);

}  // namespace sf9::base
