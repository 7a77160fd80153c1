#pragma once
// What loading the core fixes once: where the resource files lie, the page
// (still encrypted) and the splash.
#include <string>

namespace sf9::logic {

struct CoreResources {
  bool is_frozen = false;     // packaged run (the installed tree)
  std::string base_dir;       // the resource root
  std::string page_key;       // Fernet key of the page; never logged or shown
  std::string page_token;     // the page as one Fernet token under page_key
  std::string skeleton_html;  // the splash, the window's first content
};

}  // namespace sf9::logic
