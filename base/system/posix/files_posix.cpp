/*
 * Answers questions about paths with POSIX calls. resolved_path follows a chain of symbolic links
 * itself with lstat and readlink, while file_facts and same_file read stat results.
 * rename_without_replacing moves a file by link then unlink, so an existing name is never
 * overwritten. A path holding a NUL byte cannot reach the system: resolved_path returns it
 * unchanged, and file_facts and same_file give no answer.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "base/system/files.h"

namespace sf9::base {

std::string_view last_path_component(std::string_view path) { return last_path_component(path, PathRules::Posix); }

// Stops at the first name that is not a link, or does not exist, so a dangling link yields its
// missing target. A failed readlink, an empty link text, or more than 40 hops returns the original
// path instead.
std::string resolved_path(const std::string& path) {
  if (path.find('\0') != std::string::npos) return path;
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // The system follows 40 links in a path and refuses the 41st.
    if (hops == 40) return path;
    // A link's st_size is the length of its text; 255 covers a reported 0, and the extra byte lets
    // a link that grew be noticed below.
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) return path;  // changed while we looked
    const std::string target(buf.data(), static_cast<std::size_t>(n));
    if (target.empty()) return path;
    if (target[0] == '/') {
      current = target;
    } else {
      const std::size_t slash = current.rfind('/');
      // A relative target is read from the link's own folder: the link "dir/a" pointing to "b"
      // becomes "dir/b"; with no slash, the target stands alone.
      current = slash == std::string::npos ? target : current.substr(0, slash + 1) + target;
    }
  }
}

std::optional<FileFacts> file_facts(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileFacts facts;
  facts.size = static_cast<std::uint64_t>(st.st_size);
  facts.folder = S_ISDIR(st.st_mode);
  // special is anything neither a regular file nor a folder, such as a pipe or a device; stat
  // follows links, so a link is judged by its target.
  facts.special = !S_ISREG(st.st_mode) && !facts.folder;
  facts.modified = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
  return facts;
}

std::optional<bool> same_file(const std::string& a, const std::string& b) {
  if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) return std::nullopt;
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return std::nullopt;
  // The same device and inode mean one file, however many links or names lead to it.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool rename_without_replacing(const std::string& from, const std::string& to) {
  // rename() would replace `to`; a second name that link() refuses to put
  // over anything, then the first one gone, moves the file without that risk.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw std::system_error(errno, std::generic_category(), "cannot give '" + from + "' the name '" + to + "'");
  }
  // When the old name cannot be removed, the new name is taken away again so the file keeps one
  // name, and the unlink's first error is the one thrown.
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    ::unlink(to.c_str());
    throw std::system_error(error, std::generic_category(), "cannot take the name '" + from + "' away");
  }
  return true;
}

}  // namespace sf9::base
