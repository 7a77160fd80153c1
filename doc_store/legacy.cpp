// The older plain form: the page's JSON text, read and never written.
#include "base/text/utf8.h"
#include "doc_store/codec.h"
#include "doc_store/doc_store.h"
#include "doc_store/legacy_json.h"

namespace sf9::doc_store {

std::string _open_legacy(std::string_view raw) {
  // A byte-order mark is a character, not white space, so a file that starts
  // with one fails the JSON check like any other stray character.
  if (!base::is_valid_utf8(raw) || !has_legacy_marker(raw)) throw DocumentError(_FOREIGN_FILE);
  return std::string(raw);  // the file's own text, formatting and all
}

}  // namespace sf9::doc_store
