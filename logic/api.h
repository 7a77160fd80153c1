#pragma once
// The bridge object: one Api per run. Every public operation below is a
// bridge operation the page may call (operations.h registers them by name);
// the rest is what the operations share.
//
// Arguments are JSON values exactly as the page sent them: an operation tests
// their kinds itself, because a wrong kind is an answer ("error", false, ...)
// for some operations and a failed call for others.
//
// Where each operation lives:
//   api_settings.cpp    ensure_config ... set_setting
//   api_window.cpp      load_main_html, force_close, get_app_version, set_window_title
//   api_init_state.cpp  get_init_state
//   api_documents.cpp   save_file_as_dialog ... refuse_document
//   api_recent.cpp      update_recent_files ... forget_recent_file
//   api_print.cpp       build_output
//   api_export.cpp      export_output
//   api_register.cpp    read_sf1_dialog, read_sf1
//   api_resources.cpp   get_system_font, get_art, get_help_file_path, open_in_default_browser
//   api_updates.cpp     the five update requests, relayed to the updater
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "doc_lock/doc_lock.h"
#include "logic/args.h"
#include "logic/json.h"
#include "logic/process_hooks.h"
#include "logic/resources.h"
#include "logic/toolkit.h"

namespace sf9::logic {

// A write of the settings file failed: what() is the teacher's sentence, and
// the file keeps what it held.
class SettingsNotKept : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~SettingsNotKept() override;
};

class Api {
 public:
  // Makes sure the settings folder and file exist. A folder that cannot be
  // made leaves the Api on the default settings, with settings_problem()
  // saying why. `toolkit` and `resources` outlive the Api.
  Api(Toolkit& toolkit, const CoreResources& resources, ProcessHooks hooks = ProcessHooks::real());
  Api(const Api&) = delete;
  Api& operator=(const Api&) = delete;

  // ---- Settings file -------------------------------------------------------
  // Each operation that writes the file throws SettingsNotKept when the write
  // failed (set_setting and forget_recent_file answer ok false instead;
  // ensure_config, which only makes a missing file, answers null).
  Json ensure_config();
  Json read_config();
  Json save_config_file(const Json& data);
  Json patch_config(const Json& patch);
  Json get_settings();
  Json set_setting(const Json& key, const Json& value);

  // ---- Page, window and closing --------------------------------------------
  // The page with window.__SF9_SETTINGS__ injected; throws when the page
  // cannot be decrypted.
  std::string load_main_html();
  // Answers null at once; 0.15 s later every lock is released and the process ends.
  Json force_close();
  Json get_app_version();
  Json set_window_title(const Json& filename, const Json& dirty);
  // What the page's last set_window_title said: the section has unsaved changes.
  bool page_has_unsaved_changes() const { return page_dirty_; }

  // ---- Fonts, art and help -------------------------------------------------
  Json get_system_font(const Json& name);
  Json get_art(const Json& name);
  Json get_help_file_path();
  Json open_in_default_browser();

  // ---- Start state ---------------------------------------------------------
  Json get_init_state();

  // ---- Documents -----------------------------------------------------------
  Json save_file_as_dialog(const Json& content, const Json& suggested_name);
  Json save_template_dialog(const Json& content, const Json& suggested_name);
  Json save_data_to_path(const Json& content, const Json& filepath, const Json& password);
  Json open_file_dialog();
  Json load_data_from_path(const Json& filepath);
  // The page's verdict on the document an open or the start state answered.
  // Until it comes the window keeps the lock of the section it shows, and the
  // new document's lock is held as well. Accepted, the window's lock moves to
  // it and it heads the recent files; refused, the lock taken for it goes,
  // and nothing else changes.
  Json accept_document(const Json& filepath);
  Json refuse_document(const Json& filepath);

  // ---- Recent files --------------------------------------------------------
  Json update_recent_files(const Json& filepath);
  Json remove_recent_file(const Json& filepath);
  Json list_recent();
  Json forget_recent_file(const Json& filepath);

  // ---- Print, export and registers (libraries loaded on first use) ---------
  Json build_output(const Json& kind, const Payload& payload);
  Json export_output(const Json& kind, const Json& fmt, const Payload& payload);
  Json read_sf1_dialog();
  Json read_sf1(const Json& filepath);
  // Loads the renderer; throws LibraryMissing ("Printing is not finished yet
  // in this build.") when it cannot be loaded.
  void _renderer();
  // The success answer of build_output: ok, html, title.
  static Json _printable(std::string html, std::string title);

  // ---- Shared state --------------------------------------------------------
  // The settings folder and file, fixed when the Api is made.
  const std::string& config_dir() const { return config_dir_; }
  const std::string& config_path() const { return config_path_; }
  // Why the settings cannot be kept this run (a sentence for the teacher that
  // names the path), or nothing.
  const std::optional<std::string>& settings_problem() const { return settings_problem_; }
  // Where a settings file that could not be read was kept, as a sentence for
  // the teacher, the first time it is asked for after the file was moved;
  // nothing afterwards.
  std::optional<std::string> take_settings_notice();

  // The document named on the command line; set by run_app before any window
  // exists and only read afterwards. Its key was found once, when run_app
  // took its lock and read it: the page's start is that file, whatever a
  // link on its path names by the time the page asks.
  const std::optional<std::string>& init_file_path() const { return init_file_path_; }
  const std::optional<doc_lock::DocumentKey>& init_file_key() const { return init_file_key_; }
  const std::optional<std::string>& init_file_content() const { return init_file_content_; }
  bool init_from_legacy() const { return init_from_legacy_; }
  void set_init_document(std::optional<std::string> path, std::optional<doc_lock::DocumentKey> key,
                         std::optional<std::string> content, bool from_legacy);

  // The document whose lock this window holds: the path it was named by, as
  // the caller gave it (the page, the title and the recent list show that
  // spelling, and a new name for it is asked for in its folder), and the key
  // the lock was taken under, which names the file the window holds even
  // after a link on its path has been pointed elsewhere.
  struct WindowDocument {
    std::string path;
    doc_lock::DocumentKey key;
  };
  // None when the window holds no document. Bridge calls run on several
  // threads at once: a read-decide-write sequence holds lock_document()
  // throughout.
  std::optional<WindowDocument> window_document() const;
  // The path of that document; none when the window holds none.
  std::optional<std::string> window_document_path() const;
  void set_window_document(std::optional<WindowDocument> document);
  std::unique_lock<std::recursive_mutex> lock_document() const;

  // A document read for the page and not yet accepted or refused by it: the
  // path it was asked by and the key it was read and locked under. Its lock
  // is its own (`lock_taken`), or else the window's: the same file as the
  // window's document.
  struct PendingOpen {
    std::string path;
    doc_lock::DocumentKey key;
    bool lock_taken = false;
  };
  // The open waiting for the page's verdict. A read-decide-write sequence
  // holds lock_document() throughout, as for the window's document.
  std::optional<PendingOpen> pending_open() const;
  void set_pending_open(std::optional<PendingOpen> open);
  // The waiting open counts as refused: the lock taken for it goes. Nothing
  // when none waits.
  void drop_pending_open();

  // The settings file's one lock (config::lock_settings), shared with the
  // updater. The settings operations take it themselves; an operation that
  // reads and writes through several of them (the recent files) holds it
  // across the whole sequence.
  std::unique_lock<std::recursive_mutex> lock_settings() const;

  Toolkit& toolkit() const { return toolkit_; }
  // The application window: the first open window. Throws std::runtime_error
  // when there is none.
  std::shared_ptr<Window> app_window() const;
  const CoreResources& resources() const { return resources_; }
  const ProcessHooks& hooks() const { return hooks_; }

 private:
  Toolkit& toolkit_;
  const CoreResources& resources_;
  ProcessHooks hooks_;
  std::string config_dir_;
  std::string config_path_;
  std::optional<std::string> settings_problem_;
  std::optional<std::string> settings_notice_;  // under lock_settings()
  std::optional<std::string> init_file_path_;
  std::optional<doc_lock::DocumentKey> init_file_key_;
  std::optional<std::string> init_file_content_;
  bool init_from_legacy_ = false;
  mutable std::recursive_mutex document_mutex_;
  std::optional<WindowDocument> window_document_;
  std::optional<PendingOpen> pending_open_;
  std::atomic<bool> page_dirty_{false};

  // Writes the whole settings file; throws SettingsNotKept (with the error
  // line printed) when the write failed and the file keeps what it held.
  void write_config(const Json& data);
};

}  // namespace sf9::logic
