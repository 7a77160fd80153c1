#pragma once
// The write of a document with the steps of the atomic replace exposed, so
// tests can make each step fail.
#include <string>

#include "base/system/atomic_file.h"
#include "base/export.h"

namespace sf9::doc_store {

// write_document() with a hook before each step of the replace.
SF9_EXPORT void write_document_with(const std::string& path, const std::string& text,
                                    base::AtomicWriteOptions options);

}  // namespace sf9::doc_store
