/*
 * Keeps the recent-documents list inside a settings JSON object: adding a path, removing one, and
 * turning the stored list into entries that carry file-system facts. with_recent_file and
 * without_recent_file take the settings by value, check that it is an object, read recent_files
 * through stored_list, drop every entry of the document through remove_document, and return the
 * changed copy. recent_entries reads the same list, splits each path by Windows rules and asks the
 * file system about it, and recent_list_json turns those entries into the page's array. Whether
 * two spellings name one document is decided by the SameDocument function passed in, which is
 * plain text equality by default.
 */
#include "logic/recent_files.h"

#include <stdexcept>

#include "base/system/files.h"
#include "logic/json.h"

namespace sf9::logic {
namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

void require_object(const Json& config) {
  if (!config.is_object())
    throw std::invalid_argument("the settings file holds a JSON " + std::string(config.type_name()) +
                                ", not an object");
}

// recent_files as a list; an absent key reads as an empty list.
Json stored_list(const Json& config, bool empty_values_as_list) {
  // Adding passes false, so a null or other empty recent_files is an error there; removing and
  // listing pass true and read any value is_truthy rejects, such as null, false or "", as an empty
  // list.
  const auto it = config.find("recent_files");
  if (it == config.end()) return Json::array();
  if (it->is_array()) return *it;
  if (empty_values_as_list && !is_truthy(*it)) return Json::array();
  throw std::invalid_argument("recent_files in the settings file is a " + std::string(it->type_name()) +
                              ", not a list");
}

// Every entry of `filepath`'s document taken out. Asking the file system is
// bounded by the entries that can be listed; beyond them only the text counts.
void remove_document(Json& list, const std::string& filepath, const SameDocument& same) {
  Json kept = Json::array();
  // index counts every item, strings or not, so only the first ten positions reach `same`; an
  // exact text match is removed at any position, so a twelfth entry equal to filepath still goes.
  std::size_t index = 0;
  for (auto& item : list) {
    const bool named = item.is_string() && (item.get_ref<const std::string&>() == filepath ||
                                            (index < MAX_RECENT_FILES && same(item.get_ref<const std::string&>(), filepath)));
    if (!named) kept.push_back(std::move(item));
    ++index;
  }
  list = std::move(kept);
}

// The drive part of a Windows path: "C:", "\\server\share", or nothing.
std::size_t drive_length(const std::string& p) {
  // Two separators not followed by a third start a share: in \\server\share\x the server name ends
  // at 8 and the share at 14, so the drive is 14 characters long.
  if (p.size() >= 2 && is_sep(p[0]) && is_sep(p[1]) && (p.size() < 3 || !is_sep(p[2]))) {
    std::size_t index = 2;
    while (index < p.size() && !is_sep(p[index])) ++index;
    // With no separator after the server, or an empty share, there is no drive, and the whole path
    // is split as a plain one.
    if (index >= p.size()) return 0;
    std::size_t index2 = index + 1;
    if (index2 < p.size() && is_sep(p[index2])) return 0;  // "\\server\\" has no share
    while (index2 < p.size() && !is_sep(p[index2])) ++index2;
    return index2;
  }
  if (p.size() >= 2 && p[1] == ':') return 2;
  return 0;
}

// A name with a NUL byte cannot name a file; it lists as missing.
void stat_entry(RecentEntry& entry) {
  const std::optional<base::FileFacts> facts = base::file_facts(entry.path);
  if (!facts) return;
  entry.exists = true;
  entry.modified = facts->modified;
  entry.size = facts->size;
}

}  // namespace

PathParts split_windows_path(const std::string& path) {
  const std::size_t d = drive_length(path);
  const std::string drive = path.substr(0, d);
  const std::string rest = path.substr(d);
  // i ends just after the last separator of the part after the drive; head keeps that separator
  // run, and tail is the name, which is empty when the path ends in a separator.
  std::size_t i = rest.size();
  while (i > 0 && !is_sep(rest[i - 1])) --i;
  std::string head = rest.substr(0, i);
  std::string tail = rest.substr(i);
  // Trailing separators are trimmed from head: C:\Docs\\x.psf9 gives head \Docs\\, which is
  // trimmed to \Docs, so the folder is C:\Docs; C:\x has head \, which stays.
  std::size_t keep = head.size();
  while (keep > 0 && is_sep(head[keep - 1])) --keep;
  if (keep > 0) head.resize(keep);  // only separators: the root keeps them
  return PathParts{drive + head, tail};
}

Json RecentEntry::to_json() const {
  Json out = Json::object();
  out["path"] = path;
  out["name"] = name;
  out["folder"] = folder;
  out["exists"] = exists;
  out["modified"] = modified ? Json(*modified) : Json(nullptr);
  out["size"] = size ? Json(*size) : Json(nullptr);
  return out;
}

bool same_text(const std::string& stored, const std::string& filepath) { return stored == filepath; }

Json with_recent_file(Json config, const std::string& filepath, const SameDocument& same) {
  require_object(config);
  Json list = stored_list(config, false);
  remove_document(list, filepath, same);
  // The new path goes in front once every old entry of its document is gone, and only then is the
  // list cut to ten, so a stored list of eleven ends at ten.
  list.insert(list.begin(), filepath);
  if (list.size() > MAX_RECENT_FILES) list.erase(list.begin() + MAX_RECENT_FILES, list.end());
  config["recent_files"] = std::move(list);
  config["last_opened"] = filepath;
  return config;
}

Json without_recent_file(Json config, const std::string& filepath, const SameDocument& same) {
  require_object(config);
  Json list = stored_list(config, true);
  remove_document(list, filepath, same);
  // last_opened is set to null rather than erased, and only when it is a string naming the
  // document; a missing key stays missing.
  const auto last = config.find("last_opened");
  if (last != config.end() && last->is_string() &&
      (last->get_ref<const std::string&>() == filepath || same(last->get_ref<const std::string&>(), filepath)))
    *last = nullptr;
  config["recent_files"] = std::move(list);
  return config;
}

std::vector<RecentEntry> recent_entries(const Json& config) {
  require_object(config);
  const Json list = stored_list(config, true);
  std::vector<RecentEntry> out;
  for (const auto& item : list) {
    // The limit is checked before the type, so a non-text entry past the tenth is never seen and
    // never throws.
    if (out.size() == MAX_RECENT_FILES) break;
    if (!item.is_string())
      throw std::invalid_argument("recent_files entry " + item.dump() + " in the settings file is not a path");
    RecentEntry entry;
    entry.path = item.get<std::string>();
    const PathParts parts = split_windows_path(entry.path);
    entry.name = parts.name;
    entry.folder = parts.folder;
    stat_entry(entry);
    out.push_back(std::move(entry));
  }
  return out;
}

Json recent_list_json(const std::vector<RecentEntry>& entries) {
  Json out = Json::array();
  for (const RecentEntry& e : entries) out.push_back(e.to_json());
  return out;
}

}  // namespace sf9::logic
