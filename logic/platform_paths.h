#pragma once
// What the document operations need to know of the platform's file names.
#include <string>

namespace sf9::logic::platform {

// True where two names that differ only in letter case name one file.
bool file_names_ignore_case();

// `path` made absolute, in the form the system follows when it opens it: on
// POSIX every link resolved as far as the path exists (".." after a folder
// link climbs out of the folder the link names), the rest as text. Windows
// itself resolves ".." as text, so there it is the normalised absolute path.
std::string link_free_form(const std::string& path);

}  // namespace sf9::logic::platform
