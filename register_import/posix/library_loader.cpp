/*
 * Finds, loads and queries libraries with the dynamic loader. The folder of this library's own
 * file is where the .xls reader is looked for.
 */
#include "register_import/library_loader.h"

#include <dlfcn.h>

#include <filesystem>

namespace sf9::register_import {

std::string _own_library_dir() {
  Dl_info info{};
  // dladdr on one of this library's own functions names the file it was loaded from. A failed
  // lookup gives "", the "cannot be told" case.
  if (dladdr(reinterpret_cast<void*>(&_own_library_dir), &info) == 0 || info.dli_fname == nullptr) return "";
  const std::filesystem::path dir = std::filesystem::path(info.dli_fname).parent_path();
  // A bare file name has an empty parent, so the current folder stands for it.
  return dir.empty() ? "." : dir.string();
}

const char* _xls_reader_file_name() { return "libsf9_xls.so"; }

void* _load_library(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* _library_symbol(void* library, const char* name) { return dlsym(library, name); }

void _unload_library(void* library) { dlclose(library); }

}  // namespace sf9::register_import
