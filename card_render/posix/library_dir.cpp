#include "card_render/library_dir.h"

#include <dlfcn.h>

namespace sf9::card_render {

std::filesystem::path library_dir() {
  Dl_info info{};
  // Any function of this library names the file it was loaded from.
  if (dladdr(reinterpret_cast<const void*>(&library_dir), &info) == 0 || info.dli_fname == nullptr)
    return {};
  std::error_code ec;
  std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
  if (ec) file = std::filesystem::absolute(info.dli_fname, ec);
  return file.parent_path();
}

}  // namespace sf9::card_render
