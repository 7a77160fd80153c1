#pragma once
// The section document store: the encrypted native ".psf9" file, the older
// plain-JSON form that is still read, and the atomic write.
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
// Writes the native file through "<path>.part", synced, then renamed into place.
SF9_EXPORT void write_document(const std::string& path, const std::string& text);

}  // namespace sf9::doc_store
