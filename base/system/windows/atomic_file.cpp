#include "base/system/atomic_file.h"
#include "base/system/files.h"
#include "base/system/native_path.h"
#include "base/system/temp_file.h"

#include <windows.h>

#include <cerrno>
#include <system_error>

namespace sf9::base {
namespace {

bool is_folder(const std::filesystem::path& path) {
  const DWORD attrs = ::GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// The system's error as the C library names it where it can ("No such file
// or directory"), as Python does on Windows, so messages read alike everywhere.
std::error_code portable(DWORD err) {
  const std::error_condition generic = std::system_category().default_error_condition(static_cast<int>(err));
  if (generic.category() == std::generic_category()) return {generic.value(), std::generic_category()};
  return {static_cast<int>(err), std::system_category()};
}

[[noreturn]] void throw_last_error(const std::string& what) { throw std::system_error(portable(::GetLastError()), what); }

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

TempFile::~TempFile() {
  if (handle_of(handle_) != INVALID_HANDLE_VALUE) ::CloseHandle(handle_of(handle_));
  if (ours_) ::DeleteFileW(path_.c_str());
}

std::uint64_t this_process_id() { return ::GetCurrentProcessId(); }

bool TempFile::create_new(const std::filesystem::path& /*replaced*/) {
  // The replacement gets the folder's inherited permissions, as the file it
  // replaces normally has; explicit permissions on one document are not copied.
  // CREATE_NEW: a file, a folder, a link or a junction already at the name
  // is someone else's, never opened, emptied or followed.
  const HANDLE file = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    // A folder at the name is answered "access denied".
    if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS ||
        ::GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES)
      return false;
    throw std::system_error(portable(err), "cannot create '" + path_.string() + "'");
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  ours_ = true;
  return true;
}

void TempFile::write(std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD put = 0;
    if (!::WriteFile(handle_of(handle_), p, chunk, &put, nullptr)) throw_last_error("cannot write '" + path_.string() + "'");
    p += put;
    left -= put;
  }
}

void TempFile::sync() {
  if (!::FlushFileBuffers(handle_of(handle_))) throw_last_error("cannot sync '" + path_.string() + "'");
}

void TempFile::close() {
  const HANDLE file = handle_of(handle_);
  handle_ = -1;
  if (!::CloseHandle(file)) throw_last_error("cannot close '" + path_.string() + "'");
}

// Windows refuses, for a moment, to replace a file that another writer is
// replacing at that instant or that a reader opened without FILE_SHARE_DELETE:
// two windows saving their settings at once must both succeed, so the rename
// is tried again for a while (about two seconds in all) before it fails.
namespace {
constexpr int kReplaceTries = 200;
constexpr DWORD kReplacePauseMs = 10;

bool replace_is_busy(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
}  // namespace

void TempFile::replace(const std::filesystem::path& target) {
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
    const DWORD error = ::GetLastError();
    // A folder at the target is refused at once: it stays a folder however long one waits.
    if (attempt == kReplaceTries || !replace_is_busy(error) || is_folder(target))
      throw std::system_error(portable(error), "cannot replace '" + utf8_text(target) + "'");
    ::Sleep(kReplacePauseMs);
  }
  ours_ = false;
}

// MOVEFILE_WRITE_THROUGH already returns only once the rename is on disk.
void TempFile::sync_folder_of(const std::filesystem::path& /*file*/) {}

std::filesystem::path written_through(const std::filesystem::path& target) {
  return native_path(resolved_path(utf8_text(target)));
}

std::string read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  // A folder cannot be opened without backup semantics, so it fails here
  // instead of reading as an empty file.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Windows answers "access denied" for a folder; say what it is, as elsewhere.
    if (is_folder(path))
      throw std::system_error(std::make_error_code(std::errc::is_a_directory), "cannot open '" + path.string() + "'");
    throw_last_error("cannot open '" + path.string() + "'");
  }
  // A pipe or a device ("\\.\pipe\x", "NUL", "CON") could block or never end.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw FileRefused(kNotAFile);
  }
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file, &size) && static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    ::CloseHandle(file);
    throw FileRefused(too_large_text(max_bytes));
  }
  std::string out;
  char buf[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buf, sizeof buf, &got, nullptr)) {
      const DWORD err = ::GetLastError();
      ::CloseHandle(file);
      throw std::system_error(portable(err), "cannot read '" + path.string() + "'");
    }
    if (got == 0) break;
    if (static_cast<std::uint64_t>(got) > max_bytes - out.size()) {  // it grew while we read
      ::CloseHandle(file);
      throw FileRefused(too_large_text(max_bytes));
    }
    out.append(buf, got);
  }
  ::CloseHandle(file);
  return out;
}

std::FILE* open_for_reading(const std::string& path) {
  const std::filesystem::path wide = native_path(path);
  std::FILE* file = ::_wfopen(wide.c_str(), L"rb");
  if (file == nullptr && is_folder(wide)) errno = EISDIR;
  return file;
}

}  // namespace sf9::base
