// Any bytes, bare or behind the native signature, end in a text or in one of
// the store's refusals; nothing else may escape or crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doc_store/doc_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  for (const std::string& bytes : {raw, std::string("\x89PSF9\r\n\x1a\n\x01", 10) + raw}) {
    try {
      sf9::doc_store::decrypt_document(bytes);
    } catch (const sf9::doc_store::DocumentError&) {
    }
    (void)sf9::doc_store::is_encrypted(bytes);
  }
  return 0;
}
