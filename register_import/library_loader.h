#pragma once
// Finding and loading a library that sits beside this one. The platform files
// (posix/, windows/) implement it.
#include <string>

namespace sf9::register_import {

// The folder that holds the register import's own library file, or "" when it
// cannot be told.
std::string _own_library_dir();
// The file name of the .xls reader library on this platform.
const char* _xls_reader_file_name();
// Loads the library at path; nullptr when it is missing or cannot be loaded.
void* _load_library(const std::string& path);
// A symbol of a loaded library, or nullptr.
void* _library_symbol(void* library, const char* name);
// Gives back a library that turned out unusable.
void _unload_library(void* library);

}  // namespace sf9::register_import
