#include <string_view>

#include "logic/doc_paths.h"

namespace sf9::logic {

namespace {

const char* const INTERNAL_FORM =
    "That name is written in a form Windows keeps for itself (it begins with \\\\?\\, \\??\\ or \\\\.\\). Choose the "
    "file through its folder, then try again.";

}  // namespace

// "\\?\", "\??\" and "\\.\" reach the system's own name spaces: such a path is
// not made absolute the usual way ("\??\C:\x" would become "C:\??\C:\x"), so
// its key could not name its lock, and the save would go on without one.
// "/" stands for "\" in each, as the system reads it.
std::optional<std::string> refused_system_path(const std::string& path) {
  if (path.size() < 4) return std::nullopt;
  std::string head = path.substr(0, 4);
  for (char& c : head)
    if (c == '/') c = '\\';
  for (const std::string_view form : {"\\\\?\\", "\\??\\", "\\\\.\\"})
    if (head == form) return INTERNAL_FORM;
  return std::nullopt;
}

}  // namespace sf9::logic
