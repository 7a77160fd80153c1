/*
 * Gives the Windows side of the test environment calls. Variables go through the C library's wide
 * environment and come back narrowed, while local time, file times, another live process and
 * command quoting use Win32 and the C runtime. Under Wine, the export wine_get_unix_file_name
 * turns Windows paths into Unix ones, and a direct Linux system call on x86-64 makes or removes
 * the link there. Outside Wine, or on another architecture, these calls answer false or do
 * nothing.
 */
#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/system/windows/wide_text.h"
#include "base/testing/test_env.h"

namespace sf9::base::testing {

// Windows' C library cannot hold an empty variable: setting one removes it.
// The wide environment, so that a home "C:\Users\José" reaches the program as written.
void set_env(const char* name, const std::string& value) { ::_wputenv_s(widen(name).c_str(), widen(value).c_str()); }

// An empty value removes the variable in this C library, and that is how unsetting works here.
void unset_env(const char* name) { ::_wputenv_s(widen(name).c_str(), L""); }

std::optional<std::string> get_env(const char* name) {
  const wchar_t* value = ::_wgetenv(widen(name).c_str());
  if (value == nullptr) return std::nullopt;
  return narrow(value);
}

namespace {

using UnixName = char* (*)(const wchar_t*);

// Wine's name for the Unix path of a Windows one; nothing outside Wine.
std::optional<std::string> unix_name(const std::filesystem::path& path) {
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32");
  // The export is looked up at run time, so the same binary also runs where it is absent, and then
  // nothing is answered.
  const auto convert = kernel ? reinterpret_cast<UnixName>(reinterpret_cast<void*>(
                                    ::GetProcAddress(kernel, "wine_get_unix_file_name")))
                              : nullptr;
  if (convert == nullptr) return std::nullopt;
  char* name = convert(path.c_str());
  if (name == nullptr) return std::nullopt;
  // The name is copied before HeapFree below hands its memory back to the process heap.
  std::string out(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return out;
}

}  // namespace

bool make_wine_link(const std::filesystem::path& target, const std::filesystem::path& link) {
#if defined(__x86_64__)
  const auto unix_link = unix_name(std::filesystem::absolute(link));
  if (!unix_link) return false;
  // A relative target stays relative, with forward slashes, so the link resolves against the
  // link's own folder, as Unix links do.
  const auto unix_target = target.is_absolute() ? unix_name(target) : std::optional(narrow(target.generic_wstring()));
  if (!unix_target) return false;
  // Wine has no call that makes a Unix link (CreateSymbolicLinkW answers
  // success and makes nothing); the Linux system call does, from this process.
  long result = 0;
  const long kSymlink = 88;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(kSymlink), "D"(unix_target->c_str()), "S"(unix_link->c_str())
               : "rcx", "r11", "memory");
  // The raw system call returns 0 on success and a negative error number otherwise.
  return result == 0;
#else
  return false;
#endif
}

void remove_wine_link(const std::filesystem::path& link) {
#if defined(__x86_64__)
  const auto unix_link = unix_name(std::filesystem::absolute(link));
  if (!unix_link) return;
  long result = 0;
  const long kUnlink = 87;
  asm volatile("syscall" : "=a"(result) : "a"(kUnlink), "D"(unix_link->c_str()) : "rcx", "r11", "memory");
#else
  (void)link;
#endif
}

void use_utc() {
  set_env("TZ", "UTC");
  ::_tzset();
}

long live_other_pid() {
  const HANDLE all = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (all == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  long found = 0;
  // The loop stops at the first process that can be opened. Id 0 and this process are skipped, and
  // 0 is returned when none opens.
  for (BOOL more = ::Process32FirstW(all, &entry); more && found == 0; more = ::Process32NextW(all, &entry)) {
    if (entry.th32ProcessID == 0 || entry.th32ProcessID == ::GetCurrentProcessId()) continue;
    // Opening with SYNCHRONIZE only proves that the process is there and reachable, and the handle
    // is closed at once.
    if (const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
      ::CloseHandle(process);
      found = static_cast<long>(entry.th32ProcessID);
    }
  }
  ::CloseHandle(all);
  return found;
}

bool set_modified(const std::filesystem::path& file, double seconds) {
  const HANDLE handle = ::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // Seconds become rounded 100-nanosecond ticks, shifted by a fixed offset to the count FILETIME
  // keeps, and the 64 bits are split into low and high halves.
  const auto ticks = static_cast<unsigned long long>(std::llround(seconds * 1e7)) + 116444736000000000ULL;
  FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  const bool done = ::SetFileTime(handle, nullptr, &time, &time);
  ::CloseHandle(handle);
  return done;
}

// The machine's one settings folder, which no test's home can hold.
void forget_machine_settings() {
  std::error_code ignored;
  std::filesystem::remove_all("C:\\Users\\Public\\ParvelaSF9", ignored);
}

std::string platform_lines(const std::string& text) {
  std::string out;
  // Each "\n" becomes "\r\n", even one that already follows "\r": "a\r\n" gives "a\r\r\n".
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

const char* const kNullDevice = "NUL";

FILE* open_command(const std::string& command) { return ::_popen(("\"" + command + "\"").c_str(), "rb"); }

int close_command(FILE* pipe) { return ::_pclose(pipe); }

int run_command(const std::string& command) { return std::system(("\"" + command + "\"").c_str()); }

}  // namespace sf9::base::testing
