#include "doc_store/document_key.h"

// Generated at configure time from the build's key setting; it exists only in
// the build tree, so the repository never holds a key.
#include "keys/document_key.h"

namespace sf9::doc_store {

std::string _document_key() {
  std::string key;
  key.reserve(44);
  key += SF9_DOCUMENT_KEY_PIECE_1;
  key += SF9_DOCUMENT_KEY_PIECE_2;
  key += SF9_DOCUMENT_KEY_PIECE_3;
  return key;
}

}  // namespace sf9::doc_store
