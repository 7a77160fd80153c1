#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/system/files.h"
#include "doc_lock/lock_path.h"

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

// POSIX normalisation without touching the disk: a path that begins with
// exactly two slashes keeps them (POSIX leaves their meaning to the system);
// ".." at the root stays at the root; a trailing slash goes.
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

namespace {

// `filepath` made absolute, with "." and doubled separators dropped and ".."
// resolved as the system resolves it when it opens the path: as text, except
// right after a link, where ".." leaves the folder the link names. Only a
// component that ".." follows is looked at on disk, so every path without
// ".." after a link keeps the textual form it always had, and its lock file.
std::string absolute_form(const std::string& filepath) {
  std::string path = filepath;
  if (path.empty() || path[0] != '/') {
    std::string cwd = current_folder();
    if (cwd.back() != '/') cwd += '/';
    path = cwd + filepath;
  }
  // A NUL ends the text the system would see: nothing to look up.
  if (path.find('\0') != std::string::npos) return normalise_lexically(path);
  std::size_t initial = (path.substr(0, 2) == "//" && path.substr(0, 3) != "///") ? 2 : 1;
  std::string out(initial, '/');
  std::size_t start = initial;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part = std::string_view(path).substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (out.size() <= initial) continue;  // ".." at the root stays there
      struct stat st {};
      if (::lstat(out.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(out.c_str(), nullptr)) {
          out = real;
          initial = 1;
          std::free(real);
        }
      }
      const std::size_t slash = out.rfind('/');
      out.resize(slash < initial ? initial : slash);
      continue;
    }
    if (out.back() != '/') out += '/';
    out += part;
  }
  return out;
}

}  // namespace

std::string normalise(const std::string& filepath) {
  // A link to a document names that document: its lock lies beside the file
  // itself, so the link and the file meet one lock.
  return normalise_lexically(base::resolved_path(absolute_form(filepath)));
}

}  // namespace sf9::doc_lock
