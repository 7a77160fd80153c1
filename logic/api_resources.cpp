// The page's fonts, built-in art and help page.
#include <filesystem>

#include "base/crypto/base64.h"
#include "base/system/atomic_file.h"
#include "base/system/log.h"
#include "base/system/native_path.h"
#include "base/text/pytext.h"
#include "config/config.h"
#include "logic/api.h"
#include "logic/ok_result.h"
#include "logic/failure_text.h"
#include "logic/file_uri.h"
#include "logic/operations.h"
#include "logic/optional_libraries.h"
#include "logic/settings_text.h"

namespace sf9::logic {
namespace fs = std::filesystem;
namespace {

// A name as text: the empty text for every empty value.
std::string name_text(const Json& name) {
  if (!is_truthy(name)) return "";
  return name.is_string() ? name.get<std::string>() : setting_key_text(name);
}

}  // namespace

Json Api::get_system_font(const Json& name) {
  const std::string text = name_text(name);
  try {
    const auto path = config::find_system_font(text);
    if (!path) return Json::object({{"status", "not_found"}});
    const std::string bytes = base::read_file(base::native_path(*path));
    return Json::object({{"status", "success"},
                         {"name", base::utf8_text(base::native_path(*path).filename())},
                         {"b64", base::base64_encode(bytes)}});
  } catch (const std::exception& e) {
    base::log::Logger("sf9").exception("get_system_font(" + base::py_repr(text) + ") failed", failure_trace(e));
    return Json::object({{"status", "error"}, {"message", e.what()}});
  }
}

Json Api::get_art(const Json& name) {
  // The renderer's own lookup answers "" for every failure, a missing
  // renderer included; the name's conversion is all that is left to guard.
  try {
    return renderer_art_data_uri(name_text(name));
  } catch (...) {
    return "";
  }
}

Json Api::get_help_file_path() { return base::utf8_text(base::native_path(resources_.base_dir) / "help.html"); }

Json Api::open_in_default_browser() {
  const std::string path = get_help_file_path().get<std::string>();
  std::error_code ec;
  if (!fs::exists(base::native_path(path), ec)) {
    base::log::Logger("sf9").error("help file not found at " + path);
    return not_ok("missing");
  }
  try {
    if (!hooks_.open_uri) throw std::runtime_error("no browser can be started here");
    // The URI goes to the opener as one argument: no shell reads it.
    hooks_.open_uri(file_uri(path));
  } catch (const std::exception& e) {
    base::log::Logger("sf9").exception("could not open the help file", failure_trace(e));
    return not_ok("browser");
  }
  return Json::object({{"ok", true}});
}

namespace {

const RegisterOperation get_system_font_op("get_system_font", 0, 1,
                                           [](Api& api, const Args& a) { return api.get_system_font(a[0]); });
const RegisterOperation get_art_op("get_art", 1, 1, [](Api& api, const Args& a) { return api.get_art(a[0]); });
const RegisterOperation get_help_file_path_op("get_help_file_path", 0, 0,
                                              [](Api& api, const Args&) { return api.get_help_file_path(); });
const RegisterOperation open_in_default_browser_op("open_in_default_browser", 0, 0, [](Api& api, const Args&) {
  return api.open_in_default_browser();
});

}  // namespace
}  // namespace sf9::logic
