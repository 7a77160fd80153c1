/*
 * Turns the settings into JSON text that no value can use to close a script element, and splices a
 * script element assigning that text into the page.
 */
#include "logic/page_settings.h"

#include "logic/py_json.h"

namespace sf9::logic {

std::string settings_script_json(const Json& settings) {
  const std::string text = py_json_dumps(settings, AsciiOnly::Yes);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "\\u003c";
    else
      out += c;
  }
  return out;
}

std::string inject_settings(const std::string& page, const std::string& settings_json) {
  const std::string tag = "<script>window.__SF9_SETTINGS__ = " + settings_json + ";</script>";
  const auto head = page.find("<head>");
  if (head == std::string::npos) return tag + page;
  std::string out = page;
  out.insert(head + 6, tag);
  return out;
}

}  // namespace sf9::logic
