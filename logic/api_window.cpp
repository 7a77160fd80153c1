// The page, the window title, the version and the page's own way out.
#include <chrono>
#include <stdexcept>

#include "base/crypto/fernet.h"
#include "base/text/utf8.h"
#include "config/config.h"
#include "doc_lock/doc_lock.h"
#include "logic/api.h"
#include "logic/operations.h"
#include "logic/page_settings.h"

namespace sf9::logic {
namespace {

// A window title's file part: the first 120 characters, not bytes.
std::string first_characters(const std::string& text, std::size_t count) {
  std::u32string cps = base::decode_utf8(text);
  if (cps.size() > count) cps.resize(count);
  return base::encode_utf8(cps);
}

std::string title_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return setting_key_text(value);
}

}  // namespace

std::string Api::load_main_html() {
  // Decrypted at every call: the plain page is never kept between calls.
  const auto page = base::fernet_decrypt(resources_.page_key, resources_.page_token);
  if (!page) throw std::runtime_error("the page does not decrypt under this build's page key");
  if (!base::is_valid_utf8(*page)) throw std::runtime_error("the page is not UTF-8 text");
  std::string settings_text;
  try {
    settings_text = settings_script_json(get_settings());
  } catch (...) {
    settings_text = "{}";  // unreadable settings: the page starts with none
  }
  return inject_settings(*page, settings_text);
}

Json Api::force_close() {
  const ProcessHooks hooks = hooks_;
  hooks_.start_daemon([hooks] {
    // Long enough for this call's answer to reach the page.
    hooks.sleep(std::chrono::milliseconds(150));
    doc_lock::release_all();
    hooks.exit_now(0);
  });
  return nullptr;
}

Json Api::get_app_version() { return config::APP_VERSION; }

Json Api::set_window_title(const Json& filename, const Json& dirty) {
  // Kept even when the title cannot be set: the exit question depends on it.
  page_dirty_ = is_truthy(dirty);
  try {
    std::string title;
    if (is_truthy(filename)) {
      if (is_truthy(dirty)) title += "\xE2\x80\xA2 ";  // "• "
      title += first_characters(title_text(filename), 120);
      title += "  \xE2\x80\x94  ";  // "  —  "
    }
    title += std::string(config::APP_NAME) + " " + config::APP_VERSION;
    app_window()->set_title(title);
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

const RegisterOperation load_main_html_op("load_main_html", 0, 0,
                                          [](Api& api, const Args&) { return Json(api.load_main_html()); });
const RegisterOperation force_close_op("force_close", 0, 0, [](Api& api, const Args&) { return api.force_close(); });
const RegisterOperation get_app_version_op("get_app_version", 0, 0,
                                           [](Api& api, const Args&) { return api.get_app_version(); });
const RegisterOperation set_window_title_op("set_window_title", 0, 2, [](Api& api, const Args& a) {
  return api.set_window_title(a[0], a[1]);
});

}  // namespace
}  // namespace sf9::logic
