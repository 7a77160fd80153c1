#include "base/atomic_file.h"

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

class TempFile {
 public:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TempFile() {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    if (!committed_) ::DeleteFileW(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  HANDLE& file() { return file_; }
  void commit() { committed_ = true; }

 private:
  std::filesystem::path path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool committed_ = false;
};

}  // namespace

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           const AtomicWriteOptions& options) {
  auto step = [&](WriteStep s) {
    if (options.before_step) options.before_step(s);
  };
  std::filesystem::path temp_path = target;
  temp_path += options.temp_suffix;
  TempFile temp(temp_path);

  step(WriteStep::Open);
  // A planted link or junction is refused, as O_NOFOLLOW refuses it elsewhere,
  // and never followed.
  const DWORD attrs = ::GetFileAttributesW(temp.path().c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
    temp.commit();  // not ours to delete
    throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels),
                            "cannot create '" + temp.path().string() + "'");
  }
  temp.file() = ::CreateFileW(temp.path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (temp.file() == INVALID_HANDLE_VALUE) throw_last_error("cannot create '" + temp.path().string() + "'");

  step(WriteStep::Write);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD put = 0;
    if (!::WriteFile(temp.file(), p, chunk, &put, nullptr)) throw_last_error("cannot write '" + temp.path().string() + "'");
    p += put;
    left -= put;
  }
  step(WriteStep::Flush);  // WriteFile keeps nothing back in user space
  step(WriteStep::Sync);
  if (!::FlushFileBuffers(temp.file())) throw_last_error("cannot sync '" + temp.path().string() + "'");

  step(WriteStep::Close);
  const HANDLE file = temp.file();
  temp.file() = INVALID_HANDLE_VALUE;
  if (!::CloseHandle(file)) throw_last_error("cannot close '" + temp.path().string() + "'");

  step(WriteStep::Rename);
  if (!::MoveFileExW(temp.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw_last_error("cannot replace '" + target.string() + "'");
  temp.commit();
}

std::string read_file(const std::filesystem::path& path) {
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
    out.append(buf, got);
  }
  ::CloseHandle(file);
  return out;
}

std::FILE* open_for_reading(const std::string& path) {
  const std::filesystem::path wide(path);
  std::FILE* file = ::_wfopen(wide.c_str(), L"rb");
  if (file == nullptr && is_folder(wide)) errno = EISDIR;
  return file;
}

}  // namespace sf9::base
