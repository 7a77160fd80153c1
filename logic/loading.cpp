/*
 * Loads the core's resources once per process and keeps them for the rest of the run. load() opens
 * the log, joins the page key, finds the library folder, and decides whether this is a packaged
 * run by looking for the marker file. It then fills in the splash template and turns the page into
 * a Fernet token, and stores the result only after every step has succeeded. loaded_resources()
 * hands out that stored result. Both functions hold the same mutex.
 */
#include "logic/loading.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "base/system/atomic_file.h"
#include "base/crypto/fernet.h"
#include "base/system/library.h"
#include "base/system/log.h"
#include "base/system/native_path.h"
#include "base/text/utf8.h"
#include "config/config.h"
#include "keys/page_key.h"
#include "logic/logic.h"
#include "logic/splash_assets.h"

namespace sf9::logic {
namespace fs = std::filesystem;

const char* const PACKAGED_MARKER = "packaged-run";

// The address of this very function locates the shared library that holds the core. An empty
// answer throws rather than letting the resource root default to the working folder.
std::string core_library_dir() {
  const fs::path dir = base::library_dir_of(reinterpret_cast<const void*>(&core_library_dir));
  if (dir.empty()) throw std::runtime_error("cannot tell where the application core's library lies");
  return base::utf8_text(dir);
}

namespace {

// HTML source: the window shows a middle dot and a right single quotation mark.
const char* const APP_SUBTITLE = "School Form 9 &middot; Learner&rsquo;s Performance Report";

// A function-local static, so the lock exists before any caller can reach load().
std::mutex& load_mutex() {
  static std::mutex m;
  return m;
}

std::optional<CoreResources>& loaded() {
  static auto* r = new std::optional<CoreResources>;  // never destroyed: raw exit
  return *r;
}

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// replaced again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Universal line ends, as a text read of the file gives them.
std::string with_line_feeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the LF of a CRLF pair, so the pair yields one line feed, not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string build_skeleton_html(std::string_view html_template, std::string_view mark_base64,
                                std::string_view app_name) {
  std::string html(html_template);
  replace_all(html, "__MARK__", mark_base64);
  replace_all(html, "__APPNAME__", app_name);
  replace_all(html, "__APPSUB__", APP_SUBTITLE);
  return html;
}

std::string read_page_token(const std::string& base_dir, bool is_frozen, const std::string& key) {
  // A packaged token is returned unchecked and is not decrypted here.
  if (is_frozen) return base::read_file(base::native_path(base_dir) / "ui2.enc");
  const std::string page = base::read_file(base::native_path(base_dir) / "ui2.production.html");
  if (!base::is_valid_utf8(page)) throw std::runtime_error("ui2.production.html is not UTF-8 text");
  // Fernet draws a fresh IV on each encryption, so two calls on the same page give different
  // tokens.
  return base::fernet_encrypt(key, with_line_feeds(page));
}

const CoreResources& load() {
  std::lock_guard lock(load_mutex());
  // A load that threw stored nothing, so a later call tries the whole load again.
  if (loaded()) return *loaded();
  base::log::configure(config::log_path());
  CoreResources r;
  // The key is joined from three build-time pieces.
  r.page_key = std::string(SF9_PAGE_KEY_PIECE_1) + SF9_PAGE_KEY_PIECE_2 + SF9_PAGE_KEY_PIECE_3;
  r.base_dir = core_library_dir();
  std::error_code ec;
  // An error while checking for the marker counts as an unpackaged run, because exists() answers
  // false under an error_code.
  r.is_frozen = fs::exists(base::native_path(r.base_dir) / PACKAGED_MARKER, ec);
  r.skeleton_html = build_skeleton_html(SPLASH_TEMPLATE, SKELETON_MARK, config::APP_NAME);
  r.page_token = read_page_token(r.base_dir, r.is_frozen, r.page_key);
  // The result is stored last, so a throw from any earlier step leaves the core unloaded.
  loaded() = std::move(r);
  return *loaded();
}

const CoreResources& loaded_resources() {
  std::lock_guard lock(load_mutex());
  if (!loaded()) throw std::logic_error("the application core has not been loaded");
  return *loaded();
}

}  // namespace sf9::logic
