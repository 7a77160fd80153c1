#pragma once
// Which paths can name a section document, and whether two name one.
#include <optional>
#include <string>

namespace sf9::logic {

// Whether two paths name one document: their keys (doc_lock::document_key,
// the file that the system opens) are one, so they share one lock file.
// A hard link's two names are two documents, as they have two locks.
bool same_document_file(const std::string& a, const std::string& b);

// The sentence for a path that cannot name a section document, asked before
// any lock is taken or released: one that ends in a separator or names a
// folder, and one whose bytes are not text (a name written on an older
// system), which the page could only carry back changed. Nothing for a path
// that may name a document.
std::optional<std::string> refused_document_path(const std::string& path);

// The store's sentence when `path` names a pipe or a device, asked before any
// lock is taken; nothing for a file, a folder or a missing path.
std::optional<std::string> refused_special_file(const std::string& path);

}  // namespace sf9::logic
