/*
 * Answers the POSIX side of the platform queries: the settings root, the home folder, $NAME and
 * ${NAME} expansion in paths, font file candidates and the line ending for the settings file.
 */
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "config/platform.h"

namespace sf9::config::platform {

SettingsRoot settings_root() {
  // Linux has no folder that every account may write safely, so the settings
  // live in the user's configuration folder unless the build names a shared one.
  const std::string setting = SF9_CONFIG_DIR_SETTING;
  if (!setting.empty()) return {setting, true};
  return {home_dir() + "/.config", false};
}

std::string home_dir() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset and falls through to the password entry; with neither, "/" is
  // answered.
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string expand_vars(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size();) {
    if (path[i] != '$') {
      out += path[i++];
      continue;
    }
    std::size_t start = i + 1, end;
    std::string name;
    if (start < path.size() && path[start] == '{') {
      end = path.find('}', start);
      // A "${" without a closing brace is copied as written, with the rest of the path, and
      // expansion stops.
      if (end == std::string::npos) {
        out += path.substr(i);
        break;
      }
      name = path.substr(start + 1, end - start - 1);
      ++end;
    } else {
      end = start;
      while (end < path.size() && (std::isalnum(static_cast<unsigned char>(path[end])) || path[end] == '_')) ++end;
      name = path.substr(start, end - start);
    }
    // A lone "$" or "${}" has an empty name and is copied unchanged.
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    out += value ? std::string(value) : path.substr(i, end - i);  // unknown names stay as written
    i = end;
  }
  return out;
}

const FontTable& font_candidates() {
  static const FontTable table = {
      {"oldenglish",
       {"$HOME/.local/share/fonts/OLDENGL.TTF", "$HOME/.fonts/OLDENGL.TTF", "/usr/local/share/fonts/OLDENGL.TTF",
        "/usr/share/fonts/truetype/msttcorefonts/OLDENGL.TTF"}},
  };
  return table;
}

const char* line_ending() { return "\n"; }

}  // namespace sf9::config::platform
