#include "card_render/library_dir.h"

#include "base/windows/module_file.h"

namespace sf9::card_render {

std::filesystem::path library_dir() {
  // Any function of this library names the module it was loaded from.
  return base::module_file_of(reinterpret_cast<const void*>(&library_dir)).parent_path();
}

}  // namespace sf9::card_render
