#pragma once
// Comparing document paths the way the window's lock moves between them.
#include <optional>
#include <string>

namespace sf9::logic {

// `path` made absolute against the current folder, with repeated separators,
// "." and ".." resolved lexically (links are not followed): the form the lock
// files are named after.
std::string normalized_absolute(const std::string& path);

// Whether two paths name one document, and so one lock: asked of the file
// itself where both are there (a folder link, ".." after a link, a USB stick
// that ignores letter case); otherwise their paths with every link the
// system would follow resolved, compared with letter case ignored where the
// file system ignores it (Windows). Used to refuse a template over the open
// document and to decide whether the window's lock moves: with the new lock
// taken first, releasing an "other" path that is really the same file would
// delete the lock just taken.
bool same_document_file(const std::string& a, const std::string& b);

// The store's sentence when `path` names a pipe or a device, asked before any
// lock is taken; nothing for a file, a folder or a missing path.
std::optional<std::string> refused_special_file(const std::string& path);

}  // namespace sf9::logic
