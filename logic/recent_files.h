#pragma once
// The recent-documents list kept in the settings file under "recent_files"
// (newest first) and "last_opened". These are the pure steps: each takes the
// settings object as read and answers it changed; the bridge reads and writes
// the file around them.
#include <cstdint>
#include <functional>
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

// Whether a stored entry names the document at `filepath`: the list holds a
// document once, under the spelling it was last opened or saved by.
using SameDocument = std::function<bool(const std::string& stored, const std::string& filepath)>;

// Text equality, for a list kept without asking the file system.
bool same_text(const std::string& stored, const std::string& filepath);

// `filepath` moved to the front of recent_files (no other entry of its
// document, at most ten kept) and made last_opened. Throws
// std::invalid_argument when the settings value is not an object or its
// recent_files is present and not a list.
Json with_recent_file(Json config, const std::string& filepath, const SameDocument& same = same_text);

// The entries of `filepath`'s document taken out (the list is not cut), and
// last_opened cleared when it names that document. Only the listed entries
// (the first ten) are asked about as documents; further ones go only when
// their text is `filepath`. Throws std::invalid_argument when the value is
// not an object, or recent_files holds something other than a list or an
// empty value.
Json without_recent_file(Json config, const std::string& filepath, const SameDocument& same = same_text);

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
