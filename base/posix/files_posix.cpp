/*
 * Gives a path's last slash-separated part, and a file's size and modification time from stat.
 */
#include <sys/stat.h>

#include "base/files.h"

namespace sf9::base {

std::string_view last_path_component(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<FileFacts> file_facts(const std::string& path) {
  // A NUL would cut the C string short and stat a different path.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileFacts facts;
  facts.size = static_cast<std::uint64_t>(st.st_size);
  facts.modified = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
  return facts;
}

}  // namespace sf9::base
