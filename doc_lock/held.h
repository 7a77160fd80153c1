#pragma once
// _held: the process-wide record of the lock files this process wrote and
// has not released, by document key, in the order the entries
// were made. The bridge calls in from several threads; every look-up or
// change is one step under one mutex, and nothing spans two of them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sf9::doc_lock::held {

// Sets the entry; an existing entry keeps its place in the order.
void put(const std::string& document, const std::string& lock_path);
// Removes the entry and answers its lock path, if there was one.
std::optional<std::string> take(const std::string& document);
// A copy of the document paths, in the order the entries were made.
std::vector<std::string> documents();
// A copy of the whole record (for tests).
std::vector<std::pair<std::string, std::string>> snapshot();

}  // namespace sf9::doc_lock::held
