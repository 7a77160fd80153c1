/*
 * Replaces a file by writing its bytes to a sibling path (the target's name plus a suffix),
 * syncing and closing it, then renaming it over the target; also reads a whole file and opens one
 * for binary reading. TempFile owns the temporary path and descriptor: until commit follows the
 * rename, its destructor closes any open descriptor and unlinks the path, so a throw at any step
 * removes the partial file. The before_step hook runs ahead of each step.
 */
#include "base/atomic_file.h"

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

class TempFile {
 public:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A reference, so the caller can store the descriptor from open and reset it to -1 before its
  // own close, leaving the destructor nothing to close twice.
  int& fd() { return fd_; }
  void commit() { committed_ = true; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           const AtomicWriteOptions& options) {
  auto step = [&](WriteStep s) {
    if (options.before_step) options.before_step(s);
  };
  TempFile temp(std::filesystem::path(target.native() + options.temp_suffix));

  step(WriteStep::Open);
  // O_NOFOLLOW refuses a symbolic link at the temporary path; O_TRUNC empties a leftover file of
  // that name.
  temp.fd() = ::open(temp.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (temp.fd() < 0) throw_errno(errno, "cannot create '" + temp.path().string() + "'");

  step(WriteStep::Write);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // write may take fewer bytes than asked: 10 written of 25 advances p by 10 and leaves 15; EINTR
  // just retries.
  while (left > 0) {
    const ssize_t n = ::write(temp.fd(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, "cannot write '" + temp.path().string() + "'");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  step(WriteStep::Flush);  // unbuffered descriptor: nothing is held back in user space
  step(WriteStep::Sync);
  if (::fsync(temp.fd()) != 0) throw_errno(errno, "cannot sync '" + temp.path().string() + "'");

  step(WriteStep::Close);
  const int fd = temp.fd();
  temp.fd() = -1;
  if (::close(fd) != 0) throw_errno(errno, "cannot close '" + temp.path().string() + "'");

  step(WriteStep::Rename);
  // Within one file system rename swaps the target in a single step, and only then is the
  // temporary path kept.
  if (::rename(temp.path().c_str(), target.c_str()) != 0)
    throw_errno(errno, "cannot replace '" + target.string() + "'");
  temp.commit();
}

std::string read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw_errno(errno, "cannot open '" + path.string() + "'");
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int err = errno;  // EISDIR for a folder
      ::close(fd);
      throw_errno(err, "cannot read '" + path.string() + "'");
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

}  // namespace sf9::base
