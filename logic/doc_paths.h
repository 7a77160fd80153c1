#pragma once
// Which paths can name a section document.
#include <optional>
#include <string>

namespace sf9::logic {

// The sentence for a path that cannot name a section document, asked before
// any lock is taken or released: one that ends in a separator, in "." or in
// "..", or names a folder, and one whose bytes are not text (a name written
// on an older system), which the page could only carry back changed. Nothing
// for a path that may name a document.
std::optional<std::string> refused_document_path(const std::string& path);

// The part of that rule that belongs to this system (posix/, windows/
// doc_paths_*.cpp): on Windows, the forms the system keeps for itself.
std::optional<std::string> refused_system_path(const std::string& path);

// The store's sentence when `path` names a pipe or a device, asked before any
// lock is taken; nothing for a file, a folder or a missing path.
std::optional<std::string> refused_special_file(const std::string& path);

}  // namespace sf9::logic
