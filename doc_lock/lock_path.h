#pragma once
// Document paths as the locks know them.
#include <string>

namespace sf9::doc_lock {

// `filepath` made absolute against the current folder and normalised by the
// platform's rules (one kind of separator, "." and ".." and doubled
// separators resolved), then, where the system has them, a symbolic link in
// the last component followed to the file it names; letter case is kept. Every form of one path gives one
// text: the key of the held locks and the base of the lock file's path.
// Throws std::system_error when the current folder cannot be known.
std::string normalise(const std::string& filepath);

// The lock file beside a document: the path with ".lock" appended. Callers
// pass normalised paths; nothing is normalised or touched here.
std::string _lock_path(const std::string& filepath);

}  // namespace sf9::doc_lock
