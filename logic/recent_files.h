#pragma once
// The recent-documents list kept in the settings file under "recent_files"
// (newest first) and "last_opened". These are the pure steps: each takes the
// settings object as read and answers it changed; the bridge reads and writes
// the file around them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "logic/json.h"

namespace sf9::logic {


constexpr std::size_t MAX_RECENT_FILES = 10;

// One listed recent document as the page sees it.
struct RecentEntry {
  std::string path;
  std::string name;
  std::string folder;
  bool exists = false;
  std::optional<double> modified;      // seconds since 1970-01-01 UTC
  std::optional<std::uint64_t> size;   // bytes

  // The map with keys path, name, folder, exists, modified, size in this order.
  Json to_json() const;
};

// `filepath` moved to the front of recent_files (no duplicate, at most ten
// kept) and made last_opened. Throws std::invalid_argument when the settings
// value is not an object or its recent_files is present and not a list.
Json with_recent_file(Json config, const std::string& filepath);

// The first entry equal to `filepath` taken out (the list is not cut), and
// last_opened cleared when it names `filepath`. Throws std::invalid_argument
// when the value is not an object, or recent_files holds something other than
// a list or an empty value.
Json without_recent_file(Json config, const std::string& filepath);

// The first ten stored paths with what the file system says of each. Throws
// std::invalid_argument when the value is not an object, when recent_files is
// neither a list nor an empty value, or when a listed entry is not text.
std::vector<RecentEntry> recent_entries(const Json& config);
Json recent_list_json(const std::vector<RecentEntry>& entries);

// Windows path rules (both "\" and "/" separate; a drive "C:" or share
// "\\server\share" root keeps its separator): the folder and the last part.
struct PathParts {
  std::string folder;
  std::string name;
};
PathParts split_windows_path(const std::string& path);

}  // namespace sf9::logic
