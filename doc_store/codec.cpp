// The native file's bytes: signature, version byte, Fernet token; and the
// dispatch that tells a file's form by its first bytes.
#include <algorithm>
#include <stdexcept>

#include "base/crypto/fernet.h"
#include "base/text/utf8.h"
#include "doc_store/codec.h"
#include "doc_store/doc_store.h"
#include "doc_store/document_key.h"

namespace sf9::doc_store {
namespace {

bool starts_with(std::string_view raw, std::string_view signature) { return raw.substr(0, signature.size()) == signature; }

}  // namespace

std::string encrypt_document(const std::string& text) {
  // A text that is not UTF-8 is the caller's bug, not a damaged file: it
  // fails here, before any file is touched.
  if (!base::is_valid_utf8(text)) throw std::invalid_argument("the document text is not valid UTF-8");
  std::string out(SIG);
  out += _VERSION;
  out += base::fernet_encrypt(_document_key(), text);
  return out;
}

std::string _open_token(std::string_view token) {
  // No maximum age: a document opens whenever it was saved.
  auto plain = base::fernet_decrypt(_document_key(), token);
  if (!plain) throw DocumentError(_UNOPENABLE_FILE);
  if (!base::is_valid_utf8(*plain)) throw std::invalid_argument("the decrypted document is not valid UTF-8");
  return std::move(*plain);
}

std::string decrypt_document(const std::string& bytes) {
  if (bytes.empty()) throw DocumentError(_EMPTY_FILE);
  // The version byte is skipped unread: every version so far has one layout.
  if (starts_with(bytes, SIG)) return _open_token(std::string_view(bytes).substr(std::min(_HEAD, bytes.size())));
  for (const std::string_view mangled : _MANGLED)
    if (starts_with(bytes, mangled)) throw DocumentError(_DAMAGED_FILE);
  return _open_legacy(bytes);
}

std::string document_kind(const std::string& bytes) { return starts_with(bytes, SIG) ? NATIVE : LEGACY; }

bool is_encrypted(const std::string& bytes) { return !bytes.empty() && document_kind(bytes) == NATIVE; }

}  // namespace sf9::doc_store
