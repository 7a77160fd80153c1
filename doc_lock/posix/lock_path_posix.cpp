#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/system/files.h"
#include "doc_lock/doc_lock.h"
#include "doc_lock/lock_path.h"
#include "doc_lock/posix/listed_name.h"

namespace sf9::doc_lock {
namespace {

std::string current_folder() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return buf.data();
    if (errno != ERANGE) throw std::system_error(errno, std::generic_category(), "cannot read the current folder");
    buf.resize(buf.size() * 2);
  }
}

// POSIX normalisation without touching the disk, for a path the system
// cannot be asked about: a path that begins with exactly two slashes keeps
// them (POSIX leaves their meaning to the system); ".." at the root stays at
// the root; a trailing slash goes.
std::string normalise_lexically(std::string_view path) {
  std::size_t initial = 0;
  if (!path.empty() && path[0] == '/') initial = (path.substr(0, 2) == "//" && path.substr(0, 3) != "///") ? 2 : 1;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part != ".." || (initial == 0 && parts.empty()) || (!parts.empty() && parts.back() == "..")) {
      parts.push_back(part);
    } else if (!parts.empty()) {
      parts.pop_back();
    }
  }
  std::string out(initial, '/');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

}  // namespace

DocumentKey document_key(const std::string& filepath) {
  std::string path = filepath;
  if (path.empty() || path[0] != '/') {
    std::string cwd = current_folder();
    if (cwd.back() != '/') cwd += '/';
    path = cwd + filepath;
  }
  // A NUL ends the text the system would see: nothing to ask it about.
  if (path.find('\0') != std::string::npos) return normalise_lexically(path);
  // The system resolves what is there: every link, and ".." after one,
  // followed as it follows them when it opens the path. A link in the last
  // part is followed to its end first, so a link to a file not made yet
  // names where the write would make it; what is not there yet keeps its
  // names, below the folder that is.
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(base::resolved_path(path), ec);
  // A folder on the way that may not be looked into: the text is all there is.
  if (ec) return normalise_lexically(path);
  return listed_path(normalise_lexically(resolved.native()));
}

bool same_name(std::string_view a, std::string_view b) { return a == b; }

}  // namespace sf9::doc_lock
