#include "doc_lock/lock_file.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "base/system/temp_name.h"
#include "base/text/pytext.h"
#include "doc_lock/owner_pid.h"
#include "base/system/windows/final_path.h"
#include "base/system/windows/wide_text.h"

namespace sf9::doc_lock {

using base::widen;
namespace {

// "[WinError 5] Access is denied: 'C:\\x\\doc.psf9.lock'", as Python words it.
std::string os_error(DWORD err, const std::string& path) {
  char* text = nullptr;
  const DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text), 0, nullptr);
  std::string desc = n > 0 && text != nullptr ? std::string(text, n) : "Unknown error";
  if (text != nullptr) ::LocalFree(text);
  while (!desc.empty() && (desc.back() == '\n' || desc.back() == '\r' || desc.back() == ' ')) desc.pop_back();
  return "[WinError " + std::to_string(err) + "] " + desc + ": " + base::py_repr(path);
}

// Windows' own error number, in the category that knows it.
LockFileFailure failure(DWORD err, const std::string& path) {
  return {std::error_code(static_cast<int>(err), std::system_category()), os_error(err, path)};
}

bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

// Names taken by others before the file aside of a new lock is made.
constexpr int kTempNameTries = 100;

HANDLE open_for_reading(const std::string& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT: a link is opened as itself, never followed.
  return ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// A file that may not be opened for its permissions is someone else's lock.
[[noreturn]] void unreadable(DWORD err, const std::string& path) {
  if (err == ERROR_ACCESS_DENIED) throw LockFileDenied(os_error(err, path));
  throw LockFileError(os_error(err, path));
}

// At most one byte past the bound: enough to tell that a file is too large.
std::string read_all(HANDLE file, const std::string& path) {
  std::string out;
  char buf[kLockFileBound + 1];
  while (out.size() <= kLockFileBound) {
    DWORD got = 0;
    if (!::ReadFile(file, buf, static_cast<DWORD>(kLockFileBound + 1 - out.size()), &got, nullptr))
      unreadable(::GetLastError(), path);
    if (got == 0) break;
    out.append(buf, got);
  }
  return out;
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) return false;
    bytes.remove_prefix(put);
  }
  return true;
}

// The guard is a lock on one byte far past any content, so readers of the
// file are never blocked by it.
OVERLAPPED guard_range() {
  OVERLAPPED range{};
  range.OffsetHigh = 0x40000000;
  return range;
}

void take_guard(HANDLE file) {
  using namespace std::chrono;
  const auto give_up = steady_clock::now() + seconds(2);
  for (;;) {
    OVERLAPPED range = guard_range();
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) return;
    if (::GetLastError() != ERROR_LOCK_VIOLATION || steady_clock::now() >= give_up) return;
    std::this_thread::sleep_for(milliseconds(2));
  }
}

bool same_file(HANDLE held, const std::string& path) {
  const HANDLE now = ::CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (now == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  const bool same = ::GetFileInformationByHandle(held, &a) && ::GetFileInformationByHandle(now, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  ::CloseHandle(now);
  return same;
}

// Whether the open handle is the file that `path` names, not one a link led
// to. Wine shows a Unix link as the file it names (no reparse point), and
// deleting, moving or truncating it through its name changes that file, so
// such a link is found by where the system's open arrived.
bool followed_elsewhere(HANDLE file, const std::string& path) {
  const auto full = base::full_path_of(widen(path));
  const auto reached = base::final_path_of(file);
  return full && reached && !base::same_path_text(*full, *reached);
}

CreateResult taken_or_failed(const std::string& path) {
  const DWORD attrs = ::GetFileAttributesW(widen(path).c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) &&
      !(attrs & FILE_ATTRIBUTE_REPARSE_POINT))
    return {CreateResult::Failed, failure(ERROR_ACCESS_DENIED, path)};
  return {CreateResult::Taken, {}};
}

}  // namespace

struct ExaminedLock::State {
  std::string path;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD open_error = 0;
  // The name is a link that the system follows unseen: it is never read,
  // deleted or written, since each of those would reach the file it names.
  bool followed = false;
};

ExaminedLock::ExaminedLock(std::unique_ptr<State> state) : state_(std::move(state)) {}
ExaminedLock::ExaminedLock(ExaminedLock&&) noexcept = default;
ExaminedLock& ExaminedLock::operator=(ExaminedLock&&) noexcept = default;
ExaminedLock::~ExaminedLock() {
  if (state_ && state_->file != INVALID_HANDLE_VALUE) ::CloseHandle(state_->file);  // also lets go of the guard
}

std::optional<ExaminedLock> ExaminedLock::open(const std::string& path) {
  auto state = std::make_unique<State>();
  state->path = path;
  if (has_nul(path)) {
    state->open_error = ERROR_INVALID_NAME;
    return ExaminedLock(std::move(state));
  }
  const HANDLE file = open_for_reading(path);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return std::nullopt;
    state->open_error = err;
    return ExaminedLock(std::move(state));
  }
  state->file = file;
  ExaminedLock lock(std::move(state));
  take_guard(file);
  if (!same_file(file, path)) return std::nullopt;
  lock.state_->followed = followed_elsewhere(file, path);
  return lock;
}

std::string ExaminedLock::read() const {
  if (state_->open_error != 0) unreadable(state_->open_error, state_->path);
  const DWORD attrs = ::GetFileAttributesW(widen(state_->path).c_str());
  if (state_->followed || (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)))
    throw LockFileError(os_error(ERROR_CANT_ACCESS_FILE, state_->path));
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(state_->file, start, nullptr, FILE_BEGIN))
    throw LockFileError(os_error(::GetLastError(), state_->path));
  return read_all(state_->file, state_->path);
}

bool ExaminedLock::remove() {
  return !has_nul(state_->path) && !state_->followed && ::DeleteFileW(widen(state_->path).c_str());
}

std::optional<LockFileFailure> ExaminedLock::overwrite(std::string_view bytes) {
  if (has_nul(state_->path)) return failure(ERROR_INVALID_NAME, state_->path);
  if (state_->followed) return failure(ERROR_CANT_ACCESS_FILE, state_->path);
  const HANDLE file = ::CreateFileW(widen(state_->path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    TRUNCATE_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failure(::GetLastError(), state_->path);
  const bool written = write_all(file, bytes);
  const DWORD err = ::GetLastError();
  ::CloseHandle(file);
  if (!written) return failure(err, state_->path);
  return std::nullopt;
}

PathKind path_kind(const std::string& path) {
  if (has_nul(path)) return PathKind::Missing;
  const DWORD attrs = ::GetFileAttributesW(widen(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::Link;
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Other;
  const HANDLE file = ::CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return PathKind::RegularFile;  // read as a lock that cannot be read
  const bool followed = followed_elsewhere(file, path);
  ::CloseHandle(file);
  return followed ? PathKind::Link : PathKind::RegularFile;
}

std::string read_lock_file(const std::string& path) {
  if (has_nul(path)) throw LockFileError(os_error(ERROR_INVALID_NAME, path));
  if (path_kind(path) == PathKind::Link) throw LockFileError(os_error(ERROR_CANT_ACCESS_FILE, path));
  const HANDLE file = open_for_reading(path);
  if (file == INVALID_HANDLE_VALUE) unreadable(::GetLastError(), path);
  try {
    std::string bytes = read_all(file, path);
    ::CloseHandle(file);
    return bytes;
  } catch (...) {
    ::CloseHandle(file);
    throw;
  }
}

void _silent_remove(const std::string& path) {
  if (!has_nul(path)) ::DeleteFileW(widen(path).c_str());
}

CreateResult create_lock_file(const std::string& path, std::string_view bytes) {
  if (has_nul(path)) return {CreateResult::Failed, failure(ERROR_INVALID_NAME, path)};
  // Written aside, then moved without replacing: the move fails when the
  // lock exists, and the lock appears with its whole content. The file aside
  // has a short name of its own: the lock's may already be as long as a
  // folder takes.
  std::wstring wtemp;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD err = ERROR_SUCCESS;
  for (int tried = 0; file == INVALID_HANDLE_VALUE && tried < kTempNameTries; ++tried) {
    wtemp = widen(base::own_temp_path_beside(path));
    file = ::CreateFileW(wtemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    err = ::GetLastError();
    if (file == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return {CreateResult::Failed, failure(err, path)};
  const bool written = write_all(file, bytes);
  const DWORD write_err = ::GetLastError();
  ::CloseHandle(file);
  if (!written) {
    ::DeleteFileW(wtemp.c_str());
    return {CreateResult::Failed, failure(write_err, path)};
  }
  if (::MoveFileExW(wtemp.c_str(), widen(path).c_str(), 0)) return {CreateResult::Created, {}};
  err = ::GetLastError();
  ::DeleteFileW(wtemp.c_str());
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return taken_or_failed(path);
  return {CreateResult::Failed, failure(err, path)};
}

}  // namespace sf9::doc_lock
