#include "logic/process_hooks.h"

#include <windows.h>
#include <shellapi.h>

#include <system_error>

#include "base/system/windows/wide_text.h"

namespace sf9::logic {

// The shell hands the file URI to the default browser; no command line is
// built from it, so nothing in the path is ever read as a command.
void open_with_desktop(const std::string& uri) {
  const std::wstring target = base::widen(uri);
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) <= 32)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "cannot open " + uri);
}

}  // namespace sf9::logic
