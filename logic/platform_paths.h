#pragma once
// What the document operations need to know of the platform's file names.
namespace sf9::logic::platform {

// True where two names that differ only in letter case name one file.
bool file_names_ignore_case();

}  // namespace sf9::logic::platform
