#include <windows.h>

#include <cstdlib>

#include "config/platform.h"

namespace sf9::config::platform {

SettingsRoot settings_root() { return {"C:\\Users\\Public", false}; }

std::string home_dir() {
  if (const char* profile = std::getenv("USERPROFILE"); profile && *profile) return profile;
  const char* drive = std::getenv("HOMEDRIVE");
  const char* path = std::getenv("HOMEPATH");
  return std::string(drive ? drive : "") + (path ? path : "");
}

std::string expand_vars(const std::string& path) {
  char buf[32768];
  const DWORD n = ExpandEnvironmentStringsA(path.c_str(), buf, sizeof buf);
  return n > 0 && n <= sizeof buf ? std::string(buf) : path;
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
