#include "base/system/os_failure_platform.h"

#include <windows.h>

#include <utility>

namespace sf9::base::platform {
namespace {

// The Windows errors a teacher meets with files, by the errno value of the
// same meaning; the library's own mapping is not relied on, as it differs
// between compiler versions.
const std::pair<DWORD, std::errc> WINDOWS_ERRORS[] = {
    {ERROR_FILE_NOT_FOUND, std::errc::no_such_file_or_directory},
    {ERROR_PATH_NOT_FOUND, std::errc::no_such_file_or_directory},
    {ERROR_BAD_NETPATH, std::errc::no_such_file_or_directory},
    {ERROR_ACCESS_DENIED, std::errc::permission_denied},
    {ERROR_WRITE_PROTECT, std::errc::read_only_file_system},
    {ERROR_SHARING_VIOLATION, std::errc::device_or_resource_busy},
    {ERROR_LOCK_VIOLATION, std::errc::device_or_resource_busy},
    {ERROR_HANDLE_DISK_FULL, std::errc::no_space_on_device},
    {ERROR_DISK_FULL, std::errc::no_space_on_device},
    {ERROR_FILENAME_EXCED_RANGE, std::errc::filename_too_long},
    {ERROR_DIRECTORY, std::errc::not_a_directory},
    {ERROR_NOT_READY, std::errc::io_error},
    {ERROR_CRC, std::errc::io_error},
    {ERROR_IO_DEVICE, std::errc::io_error},
    {ERROR_TOO_MANY_OPEN_FILES, std::errc::too_many_files_open},
};

}  // namespace

std::error_code portable_error(const std::error_code& code) {
  if (code.category() != std::system_category()) return code;
  for (const auto& [windows, errc] : WINDOWS_ERRORS)
    if (static_cast<DWORD>(code.value()) == windows) return std::make_error_code(errc);
  return code;
}

}  // namespace sf9::base::platform
