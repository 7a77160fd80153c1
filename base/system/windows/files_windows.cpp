#include <windows.h>

#include "base/system/files.h"
#include "base/system/windows/wide_text.h"

namespace sf9::base {

std::string_view last_path_component(std::string_view path) { return last_path_component(path, PathRules::Windows); }

std::string resolved_path(const std::string& path) { return path; }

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

}  // namespace sf9::base
