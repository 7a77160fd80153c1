/*
 * Hands a file to the Windows shell: with an empty program, its associated handler opens it;
 * otherwise program runs with the quoted path as argument.
 */
#include "updater/opener.h"

#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <system_error>

namespace sf9::updater {

void open_with_system(const std::string& program, const std::string& path) {
  const std::wstring file = std::filesystem::u8path(path).wstring();
  const std::wstring verb_or_program = std::filesystem::u8path(program).wstring();
  HINSTANCE result;
  if (program.empty()) {
    result = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  } else {
    // The quotes keep a path that contains spaces as one argument.
    const std::wstring quoted = L"\"" + file + L"\"";
    result = ShellExecuteW(nullptr, L"open", verb_or_program.c_str(), quoted.c_str(), nullptr, SW_SHOWNORMAL);
  }
  // ShellExecuteW reports success with a value above 32.
  if (reinterpret_cast<INT_PTR>(result) <= 32)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "cannot open the installer");
}

}  // namespace sf9::updater
