#include <windows.h>

#include <cwctype>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/system/windows/wide_text.h"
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

// A handle that may ask for a process's times and program; null when the
// system refuses it.
HANDLE query_handle(std::int64_t pid) {
  if (pid <= 0 || pid > static_cast<std::int64_t>((std::numeric_limits<DWORD>::max)())) return nullptr;
  return ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
}

}  // namespace

std::optional<double> process_started(std::int64_t pid) {
  const HANDLE process = query_handle(pid);
  if (process == nullptr) return std::nullopt;
  FILETIME created{}, exited{}, kernel{}, user{};
  const bool told = ::GetProcessTimes(process, &created, &exited, &kernel, &user);
  ::CloseHandle(process);
  if (!told) return std::nullopt;
  // FILETIME counts 100 ns steps since 1601-01-01.
  constexpr std::uint64_t kTicksTo1970 = 116444736000000000ULL;
  const std::uint64_t ticks = (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  return static_cast<double>(static_cast<std::int64_t>(ticks - kTicksTo1970)) / 1e7;
}

// Windows' file names ignore letter case: the name comes in lower case,
// without ".exe", as the application's names are compared.
std::optional<std::string> program_name(std::int64_t pid) {
  const HANDLE process = query_handle(pid);
  if (process == nullptr) return std::nullopt;
  wchar_t buf[1024];
  DWORD size = static_cast<DWORD>(sizeof buf / sizeof buf[0]);
  const bool told = ::QueryFullProcessImageNameW(process, 0, buf, &size);
  ::CloseHandle(process);
  if (!told) return std::nullopt;
  std::wstring path(buf, size);
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, L".exe") == 0) name.resize(name.size() - 4);
  return base::narrow(name);
}

// The name shown as the device's name in Windows' settings.
std::optional<std::string> computer_name() {
  wchar_t buf[256];
  DWORD size = static_cast<DWORD>(sizeof buf / sizeof buf[0]);
  if (!::GetComputerNameExW(ComputerNameDnsHostname, buf, &size)) return std::nullopt;
  return base::narrow(std::wstring(buf, size));
}

}  // namespace sf9::doc_lock
