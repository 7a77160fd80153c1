#include "updater/thread_name.h"

#include <windows.h>

#include <string>

#include "base/system/windows/wide_text.h"

namespace sf9::updater {

void set_thread_name(const char* name) {
  // SetThreadDescription came with Windows 10 (1607) and is missing from the
  // MinGW headers: looked up at run time, and an older system names no thread.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set_description == nullptr) return;
  set_description(::GetCurrentThread(), base::widen(name).c_str());
}

}  // namespace sf9::updater
