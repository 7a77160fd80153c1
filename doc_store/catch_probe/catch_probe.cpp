// Test-only library: reads a document and catches the store's error by type
// from outside the store's library, as the application core does.
#include <cstring>
#include <exception>

#include "base/export.h"
#include "doc_store/doc_store.h"

extern "C" SF9_EXPORT int sf9_probe_read(const char* path, char* message, std::size_t size) {
  const auto put = [&](const char* text) {
    std::strncpy(message, text, size - 1);
    message[size - 1] = '\0';
  };
  try {
    sf9::doc_store::read_any(path);
    put("");
    return 0;
  } catch (const sf9::doc_store::DocumentError& e) {
    put(e.what());
    return 1;
  } catch (const std::exception& e) {
    put(e.what());
    return 2;
  }
}
