#include "logic/file_uri.h"

#include <filesystem>
#include <stdexcept>

namespace sf9::logic {

std::string file_uri(const std::string& path) {
  if (!std::filesystem::path(path).is_absolute())
    throw std::invalid_argument("relative path can't be expressed as a file URI");
  return "file://" + percent_encoded_path(path);
}

}  // namespace sf9::logic
