#pragma once
// The section document store: the encrypted native ".psf9" file, the older
// plain-JSON form that is still read, and the atomic write.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/export.h"

namespace sf9::doc_store {

SF9_EXPORT extern const char* const NATIVE;  // "native"
SF9_EXPORT extern const char* const LEGACY;  // "legacy"

// A refused document; what() is the sentence for the teacher.
class SF9_EXPORT DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~DocumentError() override;
};

// The size bound of a document, on its file: reading refuses a larger file,
// and a save whose file would be larger is refused before anything is
// written, so every document that saves also opens again. The window carries
// every text that a file within the bound holds (a plain file's text is the
// file itself).
inline constexpr std::uint64_t MAX_DOCUMENT_BYTES = std::uint64_t{64} << 20;

// The size of the native file of a text of `text_bytes` UTF-8 bytes: the
// signature, the version byte and the Fernet token in Base64.
constexpr std::uint64_t native_file_size(std::uint64_t text_bytes) {
  const std::uint64_t token = 1 + 8 + 16 + (text_bytes / 16 + 1) * 16 + 32;
  return 10 + (token + 2) / 3 * 4;
}

// A save refused for its size; what() says so to the teacher, and why.
class SF9_EXPORT DocumentTooLarge : public DocumentError {
 public:
  using DocumentError::DocumentError;
  ~DocumentTooLarge() override;
};

// The complete bytes of a native file for `text`.
SF9_EXPORT std::string encrypt_document(const std::string& text);
// The document text of a file's bytes, native or legacy; throws DocumentError.
SF9_EXPORT std::string decrypt_document(const std::string& bytes);
// NATIVE or LEGACY, told by the first bytes.
SF9_EXPORT std::string document_kind(const std::string& bytes);
SF9_EXPORT bool is_encrypted(const std::string& bytes);

// (kind, text) of the file at `path`. Throws DocumentError for a refused file
// and std::system_error for the platform's errors (missing file, a folder, ...).
SF9_EXPORT std::pair<std::string, std::string> read_any(const std::string& path);
SF9_EXPORT std::string read_document(const std::string& path);
// Writes the native file through a temporary file of the writer's own
// beside it, synced, then renamed into place. A text whose file would pass MAX_DOCUMENT_BYTES is refused with
// DocumentTooLarge and nothing is written.
SF9_EXPORT void write_document(const std::string& path, const std::string& text);

}  // namespace sf9::doc_store
