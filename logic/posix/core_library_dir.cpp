/*
 * Finds the folder of the library that holds this function by asking the dynamic loader which file
 * the function's address lies in.
 */
#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "logic/loading.h"

namespace sf9::logic {

std::string core_library_dir() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&core_library_dir), &info) || !info.dli_fname)
    throw std::runtime_error("cannot tell where the application core's library lies");
  // absolute() resolves a relative name against the current working directory.
  return std::filesystem::absolute(info.dli_fname).lexically_normal().parent_path().string();
}

}  // namespace sf9::logic
