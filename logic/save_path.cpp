#include "logic/save_path.h"

#include "base/system/files.h"
#include "base/text/pytext.h"

namespace sf9::logic {
namespace {

const char* const REPLACE_TITLE = "Replace File";

}  // namespace

std::string path_with_extension(Window& window, std::string path, std::string_view ext) {
  if (base::py_lower(path).ends_with(ext)) return path;
  path += ext;
  // The dialog's own overwrite question covered the name as chosen, not this one.
  if (!base::path_exists(path)) return path;
  const std::string question =
      "\"" + std::string(base::last_path_component(path)) + "\" already exists.\n\nDo you want to replace it?";
  return window.confirm(REPLACE_TITLE, question) ? path : std::string();
}

}  // namespace sf9::logic
