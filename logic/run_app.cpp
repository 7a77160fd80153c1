#include "logic/run_app.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "base/system/log.h"
#include "base/system/native_path.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"
#include "config/config.h"
#include "doc_lock/doc_lock.h"
#include "doc_store/doc_store.h"
#include "logic/bridge.h"
#include "logic/doc_paths.h"
#include "logic/failure_text.h"
#include "logic/loading.h"
#include "logic/logic.h"
#include "logic/updater_window.h"
#include "updater/updater.h"

namespace sf9::logic {
namespace fs = std::filesystem;

namespace {

bool names_a_document(const std::string& path) {
  const std::string lower = base::py_lower(path);
  for (const std::string_view ext : {std::string_view(config::FILE_EXT), std::string_view(config::LEGACY_FILE_EXT),
                                     std::string_view(".json")})
    if (lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) return true;
  return false;
}

// `path` made absolute against the current folder, with "." dropped; ".."
// stays, as after a link only the system knows where it leads. The start
// path is shown to the page and kept in the recent files as text, so it must
// name the document from whatever folder the application starts in next.
std::string absolute_path(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const fs::path absolute = fs::absolute(base::native_path(path), ec);
  if (ec) return path;
  fs::path out;
  for (const fs::path& part : absolute)
    if (part != ".") out /= part;
  return base::utf8_text(out);
}

}  // namespace

void open_command_line_document(Api& api, Toolkit& toolkit, const std::vector<std::string>& args) {
  if (args.empty()) return;
  const std::string path = absolute_path(args.front());
  std::error_code ec;
  if (!fs::exists(base::native_path(path), ec) || !names_a_document(path)) return;
  // A name the page could only carry back changed is refused before its lock.
  if (!base::is_valid_utf8(path)) {
    toolkit.show_error_box("Cannot open this file", refused_document_path(path).value_or(""));
    return;
  }
  if (const auto refused = refused_special_file(path)) {
    toolkit.show_error_box("Cannot open this file", *refused);
    return;
  }
  try {
    // A folder named like a document fails as a read does, before its lock.
    if (const auto refused = refused_document_path(path)) throw std::runtime_error(*refused);
    const doc_lock::DocumentKey key = doc_lock::document_key(path);
    const doc_lock::LockResult lock = doc_lock::acquire(key);
    if (lock.status == doc_lock::LockStatus::Locked) {
      // The lock is another window's: nothing of ours to release.
      toolkit.show_error_box("File In Use", lock.message.value_or("") + "\n\nThe file will not be opened.");
      return;
    }
    // The lock this entry took, if any: a lock file that could not be
    // written (`Error`) is asked for again when the page asks for its start.
    const bool taken = lock.status == doc_lock::LockStatus::Ok;
    std::pair<std::string, std::string> document;
    try {
      document = doc_store::read_any(key.text());
    } catch (const doc_store::DocumentError& e) {
      if (taken) doc_lock::release(key);
      toolkit.show_error_box("Cannot open this file", e.what());
      return;
    } catch (...) {
      // No window will hold this document: its lock must not outlive the
      // failed read (a file that vanished).
      if (taken) doc_lock::release(key);
      throw;
    }
    api.set_init_document(path, key, document.second, document.first == doc_store::LEGACY);
    // It waits for the page's verdict, as an open from the page does.
    if (taken) api.set_pending_open(Api::PendingOpen{path, key, true});
    std::cout << "Opening file from arguments: " << path << std::endl;
  } catch (const std::exception& e) {
    base::log::Logger("sf9").exception("opening " + base::py_repr(path) + " from the command line failed",
                                       failure_trace(e));
    std::cout << "Error loading file from args: " << e.what() << std::endl;
  }
}

std::shared_ptr<Api> run_app_with(const RunServices& services, const std::vector<std::string>& args) {
  auto api = std::make_shared<Api>(services.toolkit, services.resources, services.hooks);
  open_command_line_document(*api, services.toolkit, args);

  WindowOptions options;
  options.title = std::string(config::APP_NAME) + " " + config::APP_VERSION;
  options.html = services.resources.skeleton_html;
  options.bridge = std::make_shared<ApiBridge>(api);
  options.width = 1200;
  options.height = 900;
  options.resizable = true;
  const std::shared_ptr<Window> window = services.toolkit.create_window(options);

  auto closing = std::make_shared<ClosingMachine>(services.toolkit, services.flags, services.hooks,
                                                  [weak = std::weak_ptr<Api>(api)] {
                                                    const auto alive = weak.lock();
                                                    return alive && alive->page_has_unsaved_changes();
                                                  });
  window->on_closing([closing] { return closing->on_closing(); });
  // The window owns its handlers: a weak reference keeps it from owning itself.
  if (services.start_updater)
    window->on_loaded([start = services.start_updater, weak = std::weak_ptr<Window>(window), &flags = services.flags] {
      if (!weak.expired()) start(updater_window(weak, flags));
    });

  EventLoopOptions loop;
  loop.debug = !services.resources.is_frozen;
  loop.private_mode = false;
  loop.storage_path = base::utf8_text(base::native_path(config::app_data_dir()) / "webview");
  services.toolkit.run(loop);
  return api;
}

void run_app(const std::vector<std::string>& args) {
  const CoreResources& resources = loaded_resources();
  // GTK cannot be shut down and bridge threads may still be finishing when the
  // loop ends, so the toolkit lives until the process ends.
  Toolkit* toolkit = make_native_toolkit().release();
  run_app_with(RunServices{*toolkit, resources, process_closing_flags(), ProcessHooks::real(), updater::init}, args);
}

}  // namespace sf9::logic
