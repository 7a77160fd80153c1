#include "doc_lock/held.h"

#include <algorithm>
#include <mutex>

namespace sf9::doc_lock::held {
namespace {

struct Record {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> entries;  // a handful at most: a list is enough
};

Record& record() {
  static Record* r = new Record;  // never destroyed: exit paths still release through it
  return *r;
}

auto find(std::vector<std::pair<std::string, std::string>>& entries, const std::string& document) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == document; });
}

}  // namespace

void put(const std::string& document, const std::string& lock_path) {
  Record& r = record();
  std::lock_guard guard(r.mutex);
  if (auto it = find(r.entries, document); it != r.entries.end())
    it->second = lock_path;
  else
    r.entries.emplace_back(document, lock_path);
}

std::optional<std::string> take(const std::string& document) {
  Record& r = record();
  std::lock_guard guard(r.mutex);
  auto it = find(r.entries, document);
  if (it == r.entries.end()) return std::nullopt;
  std::string lock_path = std::move(it->second);
  r.entries.erase(it);
  return lock_path;
}

std::vector<std::string> documents() {
  Record& r = record();
  std::lock_guard guard(r.mutex);
  std::vector<std::string> out;
  out.reserve(r.entries.size());
  for (const auto& e : r.entries) out.push_back(e.first);
  return out;
}

std::vector<std::pair<std::string, std::string>> snapshot() {
  Record& r = record();
  std::lock_guard guard(r.mutex);
  return r.entries;
}

}  // namespace sf9::doc_lock::held
