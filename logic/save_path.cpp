#include "logic/save_path.h"

#include <sys/stat.h>

#include "base/pytext.h"

namespace sf9::logic {
namespace {

const char* const REPLACE_TITLE = "Replace File";

}  // namespace

std::string last_component(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool path_exists(const std::string& path) {
  if (path.find('\0') != std::string::npos) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string path_with_extension(Window& window, std::string path, std::string_view ext) {
  if (base::py_lower(path).ends_with(ext)) return path;
  path += ext;
  // The dialog's own overwrite question covered the name as chosen, not this one.
  if (!path_exists(path)) return path;
  const std::string question = "\"" + last_component(path) + "\" already exists.\n\nDo you want to replace it?";
  return window.confirm(REPLACE_TITLE, question) ? path : std::string();
}

}  // namespace sf9::logic
