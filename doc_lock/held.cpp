/*
 * Keeps the process-wide list of document keys and the lock file paths written for them, in the
 * order they were added. Each of put, take, documents and snapshot holds the one mutex for its
 * whole step and scans the list in order.
 */
#include "doc_lock/held.h"

#include <algorithm>
#include <mutex>

namespace sf9::doc_lock::held {
namespace {

struct Record {
  std::mutex mutex;
  std::vector<std::pair<DocumentKey, std::string>> entries;  // a handful at most: a list is enough
};

Record& record() {
  static Record* r = new Record;  // never destroyed: exit paths still release through it
  return *r;
}

auto find(std::vector<std::pair<DocumentKey, std::string>>& entries, const DocumentKey& document) {
  // Keys match only when their texts are equal byte for byte, so two texts that same_document
  // would call one document stay two entries here.
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first.text() == document.text(); });
}

}  // namespace

void put(const DocumentKey& document, const std::string& lock_path) {
  Record& r = record();
  std::lock_guard guard(r.mutex);
  if (auto it = find(r.entries, document); it != r.entries.end())
    it->second = lock_path;
  else
    r.entries.emplace_back(document, lock_path);
}

std::optional<std::string> take(const DocumentKey& document) {
  Record& r = record();
  std::lock_guard guard(r.mutex);
  auto it = find(r.entries, document);
  if (it == r.entries.end()) return std::nullopt;
  // Moved out before erase, because erase destroys the entry the iterator names.
  std::string lock_path = std::move(it->second);
  r.entries.erase(it);
  return lock_path;
}

std::vector<DocumentKey> documents() {
  Record& r = record();
  std::lock_guard guard(r.mutex);
  // The copy is built under the lock, so the caller can read it without holding the mutex.
  std::vector<DocumentKey> out;
  out.reserve(r.entries.size());
  for (const auto& e : r.entries) out.push_back(e.first);
  return out;
}

std::vector<std::pair<std::string, std::string>> snapshot() {
  Record& r = record();
  std::lock_guard guard(r.mutex);
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(r.entries.size());
  for (const auto& e : r.entries) out.emplace_back(e.first.text(), e.second);
  return out;
}

}  // namespace sf9::doc_lock::held
