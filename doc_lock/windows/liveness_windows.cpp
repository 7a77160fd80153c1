#include <windows.h>

#include <cwctype>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "doc_lock/liveness.h"

namespace sf9::doc_lock {

std::int64_t current_pid() { return static_cast<std::int64_t>(::GetCurrentProcessId()); }

bool process_exists(std::int64_t pid) {
  if (pid > static_cast<std::int64_t>((std::numeric_limits<DWORD>::max)()))
    throw std::overflow_error("pid " + std::to_string(pid) + " is greater than the system's largest process id");
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process != nullptr) {
    ::CloseHandle(process);
    return true;
  }
  // A process that runs under another account (or elevated) refuses the
  // handle but exists: its lock stands, as with EPERM elsewhere.
  return ::GetLastError() == ERROR_ACCESS_DENIED;
}

namespace {

// The file name of a process's program in lower case; nothing when the
// system will not tell.
std::optional<std::wstring> program_name(HANDLE process) {
  wchar_t buf[1024];
  DWORD size = static_cast<DWORD>(sizeof buf / sizeof buf[0]);
  if (!::QueryFullProcessImageNameW(process, 0, buf, &size)) return std::nullopt;
  std::wstring path(buf, size);
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  return name;
}

// The names the application's processes run under: the window, the
// developer tool, and this program.
bool application_name(const std::wstring& name) {
  static const std::optional<std::wstring> own = program_name(::GetCurrentProcess());
  return name == L"parvela-sf9.exe" || name == L"sf9-tool.exe" || (own && name == *own);
}

// Seconds that the clocks and the file system's time stamp may be off by.
constexpr double kClockSlack = 2.0;

}  // namespace

bool runs_another_program(std::int64_t pid, double lock_written) {
  if (pid > static_cast<std::int64_t>((std::numeric_limits<DWORD>::max)())) return false;
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  FILETIME created{}, exited{}, kernel{}, user{};
  bool other = false;
  if (::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    // FILETIME counts 100 ns steps since 1601-01-01.
    constexpr std::uint64_t kTicksTo1970 = 116444736000000000ULL;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    const double started = static_cast<double>(static_cast<std::int64_t>(ticks - kTicksTo1970)) / 1e7;
    if (started > lock_written + kClockSlack) {
      const auto name = program_name(process);
      other = name && !application_name(*name);
    }
  }
  ::CloseHandle(process);
  return other;
}

}  // namespace sf9::doc_lock
