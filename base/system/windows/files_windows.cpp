#include <windows.h>

#include <system_error>

#include "base/system/files.h"
#include "base/system/windows/final_path.h"
#include "base/system/windows/wide_text.h"

namespace sf9::base {

std::string_view last_path_component(std::string_view path) { return last_path_component(path, PathRules::Windows); }

namespace {

std::optional<std::wstring> reached_by(const std::wstring& path, DWORD flags) {
  const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool file_on_disk = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
                            ((flags & FILE_FLAG_BACKUP_SEMANTICS) != 0 || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY));
  auto reached = file_on_disk ? final_path_of(file) : std::nullopt;
  ::CloseHandle(file);
  return reached;
}

}  // namespace

// The system's open follows every link on the way; only a link in the last
// name is taken here, found where the open of the name arrives elsewhere than
// the open of its folder plus the name. A link to nothing stays as written:
// where it would lead is not asked of the system.
std::string resolved_path(const std::string& path) {
  if (path.find('\0') != std::string::npos) return path;
  const auto full = full_path_of(widen(path));
  if (!full) return path;
  const std::size_t sep = full->rfind(L'\\');
  if (sep == std::wstring::npos || sep + 1 == full->size()) return path;
  const auto file = reached_by(*full, 0);
  const auto folder = reached_by(full->substr(0, sep + 1), FILE_FLAG_BACKUP_SEMANTICS);
  if (!file || !folder) return path;
  std::wstring named = *folder;
  if (named.back() != L'\\') named += L'\\';
  named += full->substr(sep + 1);
  return same_path_text(named, *file) ? path : narrow(*file);
}

std::optional<FileFacts> file_facts(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // FILETIME counts 100 ns steps since 1601-01-01.
  constexpr std::uint64_t kTicksTo1970 = 116444736000000000ULL;
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  FileFacts facts;
  facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  facts.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.special = (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0;
  facts.modified = static_cast<double>(static_cast<std::int64_t>(ticks - kTicksTo1970)) / 1e7;
  return facts;
}

namespace {

// The volume and the file's id, or nothing. The handle asks for no access
// at all, so a file another program has open, or a folder, still answers.
std::optional<BY_HANDLE_FILE_INFORMATION> identity_of(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  const HANDLE file = ::CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL ok = ::GetFileInformationByHandle(file, &info);
  ::CloseHandle(file);
  if (!ok) return std::nullopt;
  return info;
}

}  // namespace

std::optional<bool> same_file(const std::string& a, const std::string& b) {
  const auto ia = identity_of(a), ib = identity_of(b);
  if (!ia || !ib) return std::nullopt;
  return ia->dwVolumeSerialNumber == ib->dwVolumeSerialNumber && ia->nFileIndexHigh == ib->nFileIndexHigh &&
         ia->nFileIndexLow == ib->nFileIndexLow;
}

bool rename_without_replacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
  if (::MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  throw std::system_error(static_cast<int>(error), std::system_category(),
                          "cannot give '" + from + "' the name '" + to + "'");
}

}  // namespace sf9::base
