#include "updater/thread_name.h"

#include <windows.h>

#include <string>

namespace sf9::updater {

void set_thread_name(const char* name) {
  const std::string narrow(name);
  SetThreadDescription(GetCurrentThread(), std::wstring(narrow.begin(), narrow.end()).c_str());
}

}  // namespace sf9::updater
