/*
 * Answers the Windows side of the same platform queries: a fixed public settings root, the profile
 * folder, %NAME% expansion by the system, font candidates and CRLF line endings.
 */
#include <windows.h>

#include <cstdlib>

#include "base/system/native_path.h"
#include "base/system/windows/wide_text.h"
#include "config/platform.h"

namespace sf9::config::platform {

SettingsRoot settings_root() { return {"C:\\Users\\Public", false}; }

std::string home_dir() {
  if (const auto profile = base::environment_text("USERPROFILE"); profile && !profile->empty()) return *profile;
  // Without a nonempty USERPROFILE, HOMEDRIVE and HOMEPATH are joined, each one that is missing
  // read as empty.
  return base::environment_text("HOMEDRIVE").value_or("") + base::environment_text("HOMEPATH").value_or("");
}

std::string expand_vars(const std::string& path) {
  wchar_t buf[32768];
  const DWORD n = ExpandEnvironmentStringsW(base::widen(path).c_str(), buf, 32768);
  // The count includes the terminator; zero means failure and a count above the buffer means it
  // was too small, and either way the path stays unexpanded.
  return n > 0 && n <= 32768 ? base::narrow(buf) : path;
}

const FontTable& font_candidates() {
  static const FontTable table = {
      {"oldenglish",
       {"C:\\Program Files\\Microsoft Office\\root\\vfs\\Fonts\\private\\OLDENGL.TTF",
        "C:\\Program Files (x86)\\Microsoft Office\\root\\vfs\\Fonts\\private\\OLDENGL.TTF",
        "C:\\Windows\\Fonts\\OLDENGL.TTF"}},
  };
  return table;
}

const char* line_ending() { return "\r\n"; }

}  // namespace sf9::config::platform
