#include "doc_store/doc_store.h"

namespace sf9::doc_store {

const char* const NATIVE = "native";
const char* const LEGACY = "legacy";

// Out of line, so the type's identity (vtable and type info) lives in this
// library alone and a catch by type works in every library that links it.
DocumentError::~DocumentError() = default;
DocumentTooLarge::~DocumentTooLarge() = default;

}  // namespace sf9::doc_store
