#pragma once
// Document paths as the locks know them. The key itself (document_key) and
// the one-document question (same_document) are public: doc_lock.h.
#include <string>
#include <string_view>

#include "doc_lock/doc_lock.h"

namespace sf9::doc_lock {

// The lock file beside a document: the key with ".lock" appended. Nothing is
// resolved or touched here.
std::string _lock_path(const DocumentKey& key);

// Whether two path texts are one by this system's letter-case rule: byte for
// byte on POSIX, letter case ignored on Windows.
bool same_name(std::string_view a, std::string_view b);

}  // namespace sf9::doc_lock
