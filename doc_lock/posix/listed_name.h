#pragma once
// Names as their folder lists them. A disk that ignores letter case (FAT,
// exFAT, a Windows share) opens "a.psf9" where its folder lists "A.psf9",
// whatever the system around it does, and through FUSE it gives each
// spelling an inode of its own: only the listing tells that the two
// spellings are one file.
#include <string>
#include <string_view>
#include <vector>

namespace sf9::doc_lock {

// The name under which `listing` (the names of one folder) holds `name`,
// where the system found `name` in that folder: `name` itself when it is
// listed byte for byte, else the one listed name that differs from it only in
// letter case. With no such name, or several, `name` as given.
std::string listed_spelling(std::string_view name, const std::vector<std::string>& listing);

// `path` (absolute and normalised, no link in the part that is there) with
// every part that is there spelled as its folder lists it; the parts not
// there yet keep their spelling. A folder is listed only when the system
// finds one of its names under a spelling that differs in letter case.
std::string listed_path(const std::string& path);

}  // namespace sf9::doc_lock
