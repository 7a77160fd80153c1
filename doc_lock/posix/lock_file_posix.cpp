#include "doc_lock/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/system/temp_name.h"
#include "base/text/pytext.h"
#include "doc_lock/owner_pid.h"

namespace sf9::doc_lock {
namespace {

// The system's message in the form Python gives it, untranslated whatever the
// process's locale: "[Errno 13] Permission denied: '/x/doc.psf9.lock'".
std::string os_error(int err, const std::string& path) {
  const char* desc = ::strerrordesc_np(err);
  return "[Errno " + std::to_string(err) + "] " + (desc ? desc : "Unknown error") + ": " + base::py_repr(path);
}

LockFileFailure failure(int err, const std::string& path) {
  return {std::error_code(err, std::generic_category()), os_error(err, path)};
}

// A path with a NUL byte would silently name a shorter one.
bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

constexpr int kNulError = EINVAL;

// Names taken by others before the private file of a new lock is made.
constexpr int kTempNameTries = 100;

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A file that may not be opened for its permissions is someone else's lock.
[[noreturn]] void unreadable(int err, const std::string& path) {
  if (err == EACCES) throw LockFileDenied(os_error(err, path));
  throw LockFileError(os_error(err, path));
}

// At most one byte past the bound: enough to tell that a file is too large.
std::string read_all(int fd, const std::string& path) {
  std::string out;
  char buf[kLockFileBound + 1];
  while (out.size() <= kLockFileBound) {
    const ssize_t n = ::read(fd, buf, kLockFileBound + 1 - out.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      unreadable(errno, path);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Readable by everyone whatever the umask: the id is no secret, and another
// user's window must see that the lock is held. Best effort: a file system
// without modes keeps its own.
void readable_by_all(int fd) { (void)!::fchmod(fd, 0644); }

// flock() for a short while: a guard is held only for a read, a liveness
// query and a delete, so a holder that never lets go is not waited for.
void take_guard(int fd) {
  using namespace std::chrono;
  const auto give_up = steady_clock::now() + seconds(2);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return;  // no flock on this file system: go on unguarded
    if (steady_clock::now() >= give_up) return;
    std::this_thread::sleep_for(milliseconds(2));
  }
}

// Why an existing path cannot become a lock file, or nothing when it is a
// lock file (or a link) that someone else put there first.
std::optional<LockFileFailure> blocker(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return std::nullopt;
  return failure(S_ISDIR(st.st_mode) ? EISDIR : EEXIST, path);
}

CreateResult taken_or_failed(const std::string& path) {
  if (auto why = blocker(path)) return {CreateResult::Failed, *why};
  return {CreateResult::Taken, {}};
}

// O_CREAT|O_EXCL straight at the lock path, for file systems without hard
// links (FAT on a memory stick): the file is briefly empty there.
CreateResult create_in_place(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return taken_or_failed(path);
    return {CreateResult::Failed, failure(errno, path)};
  }
  readable_by_all(fd);
  // A file cut short by a failed write stays; the next acquire finds it
  // unreadable and replaces it.
  const bool written = write_all(fd, bytes);
  const int write_err = errno;
  if (::close(fd) != 0 && written) return {CreateResult::Failed, failure(errno, path)};
  if (!written) return {CreateResult::Failed, failure(write_err, path)};
  return {CreateResult::Created, {}};
}

}  // namespace

struct ExaminedLock::State {
  std::string path;
  int fd = -1;
  int open_error = 0;  // the file could not be opened: it is read as unreadable
};

ExaminedLock::ExaminedLock(std::unique_ptr<State> state) : state_(std::move(state)) {}
ExaminedLock::ExaminedLock(ExaminedLock&&) noexcept = default;
ExaminedLock& ExaminedLock::operator=(ExaminedLock&&) noexcept = default;
ExaminedLock::~ExaminedLock() {
  if (state_ && state_->fd >= 0) ::close(state_->fd);  // also lets go of the guard
}

std::optional<ExaminedLock> ExaminedLock::open(const std::string& path) {
  auto state = std::make_unique<State>();
  state->path = path;
  if (has_nul(path)) {
    state->open_error = kNulError;
    return ExaminedLock(std::move(state));
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    state->open_error = errno;  // ELOOP for a link, EACCES, ...
    return ExaminedLock(std::move(state));
  }
  state->fd = fd;
  ExaminedLock lock(std::move(state));
  take_guard(fd);
  // Still the file at the path? A process that took the guard first may have
  // deleted it and written a new lock meanwhile.
  struct stat held {}, now {};
  if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &now) != 0 || held.st_dev != now.st_dev ||
      held.st_ino != now.st_ino || !S_ISREG(held.st_mode))
    return std::nullopt;
  return lock;
}

std::string ExaminedLock::read() const {
  if (state_->open_error != 0) unreadable(state_->open_error, state_->path);
  if (::lseek(state_->fd, 0, SEEK_SET) < 0) throw LockFileError(os_error(errno, state_->path));
  return read_all(state_->fd, state_->path);
}

bool ExaminedLock::remove() { return !has_nul(state_->path) && ::unlink(state_->path.c_str()) == 0; }

std::optional<LockFileFailure> ExaminedLock::overwrite(std::string_view bytes) {
  if (has_nul(state_->path)) return failure(kNulError, state_->path);
  const int fd = ::open(state_->path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failure(errno, state_->path);
  readable_by_all(fd);
  const bool written = write_all(fd, bytes);
  const int write_err = errno;
  if (::close(fd) != 0 && written) return failure(errno, state_->path);
  if (!written) return failure(write_err, state_->path);
  return std::nullopt;
}

PathKind path_kind(const std::string& path) {
  struct stat st {};
  if (has_nul(path) || ::lstat(path.c_str(), &st) != 0) return PathKind::Missing;
  if (S_ISREG(st.st_mode)) return PathKind::RegularFile;
  if (S_ISLNK(st.st_mode)) return PathKind::Link;
  return PathKind::Other;
}

std::string read_lock_file(const std::string& path) {
  if (has_nul(path)) throw LockFileError(os_error(kNulError, path));
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) unreadable(errno, path);
  try {
    std::string bytes = read_all(fd, path);
    ::close(fd);
    return bytes;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

void _silent_remove(const std::string& path) {
  if (!has_nul(path)) ::unlink(path.c_str());
}

CreateResult create_lock_file(const std::string& path, std::string_view bytes) {
  if (has_nul(path)) return {CreateResult::Failed, failure(kNulError, path)};
  // The content goes into a private file first, which is then linked to the
  // lock path: link() fails when the path exists, and the lock appears with
  // its whole content, so no reader ever takes a half-written lock for an
  // unreadable one and replaces it. The private file's name is short: the
  // lock's own may already be as long as a folder takes.
  std::string temp;
  int fd = -1;
  for (int tried = 0; fd < 0 && tried < kTempNameTries; ++tried) {
    temp = base::own_temp_path_beside(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return create_in_place(path, bytes);  // the direct form reports the error under the lock's name
  readable_by_all(fd);
  const bool written = write_all(fd, bytes);
  const int write_err = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    const int err = !written ? write_err : errno;
    ::unlink(temp.c_str());
    return {CreateResult::Failed, failure(err, path)};
  }
  const int linked = ::link(temp.c_str(), path.c_str());
  const int link_err = errno;
  ::unlink(temp.c_str());
  if (linked == 0) return {CreateResult::Created, {}};
  if (link_err == EEXIST) return taken_or_failed(path);
  return create_in_place(path, bytes);  // no hard links here
}

}  // namespace sf9::doc_lock
