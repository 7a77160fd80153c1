#include "register_import/library_loader.h"

#include <windows.h>

#include <filesystem>

#include "base/windows/module_file.h"

namespace sf9::register_import {

std::string _own_library_dir() {
  const std::filesystem::path dir =
      base::module_file_of(reinterpret_cast<const void*>(&_own_library_dir)).parent_path();
  return dir.empty() ? "" : dir.string();
}

const char* _xls_reader_file_name() { return "libsf9_xls.dll"; }

void* _load_library(const std::string& path) {
  // The reader's own dependencies are looked for in its folder, not only in
  // the program's.
  return ::LoadLibraryExW(std::filesystem::path(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* _library_symbol(void* library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void _unload_library(void* library) { ::FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace sf9::register_import
