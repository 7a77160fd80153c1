/*
 * Finds the folder of the module holding this function's code, and throws when that module's file
 * cannot be found.
 */
#include <stdexcept>

#include "base/windows/module_file.h"
#include "logic/loading.h"

namespace sf9::logic {

std::string core_library_dir() {
  const std::filesystem::path file = base::module_file_of(reinterpret_cast<const void*>(&core_library_dir));
  if (file.empty()) throw std::runtime_error("cannot tell where the application core's library lies");
  return file.lexically_normal().parent_path().string();
}

}  // namespace sf9::logic
