#include "base/system/atomic_file.h"
#include "base/system/files.h"
#include "base/system/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace sf9::base {
namespace {

[[noreturn]] void throw_errno(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}

}  // namespace

TempFile::~TempFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  if (ours_) ::unlink(path_.c_str());
}

std::uint64_t this_process_id() { return static_cast<std::uint64_t>(::getpid()); }

bool TempFile::create_new(const std::filesystem::path& replaced) {
  // O_EXCL: a file, a folder or a link already at the name is someone
  // else's, never opened, emptied or followed.
  handle_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (handle_ < 0) {
    if (errno == EEXIST) return false;
    throw_errno(errno, "cannot create '" + path_.string() + "'");
  }
  ours_ = true;
  // The rename gives the target the temporary file's permissions: copy the
  // replaced file's, so a save never widens who may read the document.
  struct stat st {};
  if (::stat(replaced.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::fchmod(static_cast<int>(handle_), st.st_mode & 07777) != 0)
    throw_errno(errno, "cannot set the permissions of '" + path_.string() + "'");
  return true;
}

void TempFile::write(std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(static_cast<int>(handle_), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, "cannot write '" + path_.string() + "'");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void TempFile::sync() {
  if (::fsync(static_cast<int>(handle_)) != 0) throw_errno(errno, "cannot sync '" + path_.string() + "'");
}

void TempFile::close() {
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (::close(fd) != 0) throw_errno(errno, "cannot close '" + path_.string() + "'");
}

void TempFile::replace(const std::filesystem::path& target) {
  if (::rename(path_.c_str(), target.c_str()) != 0) throw_errno(errno, "cannot replace '" + target.string() + "'");
  ours_ = false;
}

void TempFile::sync_folder_of(const std::filesystem::path& file) {
  // The replacement has happened when this runs: a folder that cannot be
  // synced (some file systems refuse it) must not turn a done save into a
  // failure, so errors are not reported.
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::filesystem::path written_through(const std::filesystem::path& target) {
  const std::string file = resolved_path(target.string());
  // A link to a device or a pipe is not followed: the write must never
  // replace a device node (as root it could); the link itself is replaced.
  struct stat st {};
  if (file != target.string() && ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return target;
  return file;
}

std::string read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  // O_NONBLOCK: opening a pipe without a writer returns at once instead of
  // waiting for one; what the descriptor names is then judged by fstat on the
  // descriptor itself, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw_errno(errno, "cannot open '" + path.string() + "'");
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw_errno(err, "cannot read '" + path.string() + "'");
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw_errno(EISDIR, "cannot read '" + path.string() + "'");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FileRefused(kNotAFile);
  }
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    throw FileRefused(too_large_text(max_bytes));
  }
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;  // EISDIR for a folder
      ::close(fd);
      throw_errno(err, "cannot read '" + path.string() + "'");
    }
    if (n == 0) break;
    if (static_cast<std::uint64_t>(n) > max_bytes - out.size()) {  // it grew while we read
      ::close(fd);
      throw FileRefused(too_large_text(max_bytes));
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

}  // namespace sf9::base
