#pragma once
// _held: the process-wide record of the lock files this process wrote and
// has not released, by document key, in the order the entries were made. The bridge calls in from several threads;
// every look-up or change is one step under one mutex, and nothing spans two of them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc_lock/doc_lock.h"

namespace sf9::doc_lock::held {

// Sets the entry; an existing entry keeps its place in the order.
void put(const DocumentKey& document, const std::string& lock_path);
// Removes the entry and answers its lock path, if there was one.
std::optional<std::string> take(const DocumentKey& document);
// A copy of the keys, in the order the entries were made.
std::vector<DocumentKey> documents();
// A copy of the whole record, the keys as their texts (for tests).
std::vector<std::pair<std::string, std::string>> snapshot();

}  // namespace sf9::doc_lock::held
