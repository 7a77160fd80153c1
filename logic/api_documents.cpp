// Saving and opening section documents, and the window's document lock.
//
// The lock moves so that the window never loses the document it has open:
// the new lock is taken first; a lock held by another window stops the call
// with the old lock still held; only after the write or read has succeeded is
// the old lock released and the new path recorded. A failed write or read
// releases the new lock only when this call took it, so a failed re-read of
// the window's own document keeps that document locked. The recent files are
// updated after success as a best effort: a settings file they cannot be
// written to never turns a saved or opened document into an error.
//
// An open has one step more: the page may still refuse what was read (a
// newer version, text that is no section). So a read only adds the new lock
// beside the window's; the page's accept_document moves the window there and
// records the recent file, its refuse_document gives back only the lock this
// open took. The section the page still shows stays locked throughout.
//
// Whatever order the calls come in, the window holds the lock of the
// document it names and, beside it, at most the lock of the one open waiting
// for the page. Each call asks for its path's key (doc_lock::document_key,
// the file that the system opens) once, and then takes the lock, reads and
// writes by that key alone: a link on the path pointed elsewhere meanwhile
// cannot part the file from its lock. The window and the waiting open keep
// the key they were locked under. Two keys are one document when they share
// one lock file (doc_lock::same_document): a lock is never moved from a file
// onto itself. A path that cannot name a document (a folder, a file used as
// a folder, a name that is not text) is refused before any lock moves.
//
// A failure of the system (a full disk, a folder that may not be written)
// reaches the page as a sentence for the teacher; its own words go to the log.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "base/system/files.h"
#include "base/system/log.h"
#include "base/system/native_path.h"
#include "base/text/pytext.h"
#include "config/config.h"
#include "doc_lock/doc_lock.h"
#include "doc_store/doc_store.h"
#include "doc_store/document_file.h"
#include "logic/api.h"
#include "logic/doc_paths.h"
#include "logic/failure_text.h"
#include "logic/file_filters.h"
#include "logic/file_names.h"
#include "logic/operations.h"
#include "logic/save_path.h"

namespace sf9::logic {

namespace {

using doc_lock::DocumentKey;
using doc_lock::LockResult;
using doc_lock::LockStatus;

const char* const OWN_DOCUMENT_AS_TEMPLATE =
    "That is the section you have open. Save the template under a different name.";
const char* const NOT_WAITING = "That section is no longer waiting to be opened. Open it again.";

Json status_answer(const char* status, const std::string& message) {
  Json out = Json::object();
  out["status"] = status;
  out["message"] = message;
  return out;
}

const base::log::Logger& log() {
  static const base::log::Logger* logger = new base::log::Logger("sf9");  // never destroyed: raw exit
  return *logger;
}

// The answer "error" for a failed save or open: the teacher's sentence, with
// the failure's own words in the log when the system said them.
Json failure_answer(const char* operation, const std::string& path, const std::exception& e) {
  const std::string told = teacher_text(e);
  if (told != e.what()) log().error(std::string(operation) + "(" + base::py_repr(path) + ") failed: " + e.what());
  return status_answer("error", told);
}

// The document's write to the file `key` names, with the test seam before
// each of its steps.
void write_with_hooks(const Api& api, const DocumentKey& key, const std::string& text) {
  doc_store::write_document_with(key.text(), text, {.before_step = api.hooks().document_write_step});
}

const std::string& text_argument(const Json& value, const char* what) {
  if (!value.is_string()) throw std::invalid_argument(std::string(what) + " must be a text, not " + value.type_name());
  return value.get_ref<const std::string&>();
}

// The folder of the document the window has open, where a new name for it
// belongs: the folder as the teacher reached it (Documents through its link),
// not where a link leads. "" when the window has none or the folder is gone.
// Only the window's own record names it: never a path the page sent.
std::string folder_of_window_document(const Api& api) {
  const auto open = api.window_document();
  if (!open) return {};
  const std::filesystem::path folder = base::native_path(open->path).parent_path();
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) ? base::utf8_text(folder) : std::string();
}

// Whether the save dialog starts beside the window's document.
enum class StartFolder { Toolkit, WindowDocument };

// What the save dialog answered: the path with the extension ("" when
// cancelled), or the sentence for a choice that cannot name a document.
struct SaveChoice {
  std::string path;
  std::optional<std::string> refused;
};

// The save dialog for a document. A folder, or a name ending in a separator,
// is refused as it was chosen: the extension appended to it would name a
// hidden file inside the folder.
SaveChoice ask_save_path(Api& api, const Json& suggested_name, const char* fallback, StartFolder start) {
  FileDialogRequest request;
  request.kind = DialogKind::Save;
  request.filters = _file_filters(save_document_filter_texts());
  request.suggested_name = _clean_file_name(suggested_name, fallback) + config::FILE_EXT;
  if (start == StartFolder::WindowDocument) request.folder = folder_of_window_document(api);
  const auto window = api.app_window();
  const std::vector<std::string> chosen = window->file_dialog(request);
  if (chosen.empty() || chosen.front().empty()) return {};
  if (auto refused = refused_document_path(chosen.front())) return {{}, std::move(refused)};
  return {path_with_extension(*window, chosen.front(), config::FILE_EXT), std::nullopt};
}

// The settings after a call, with `newest` first put at the head of the
// recent files (a save, an accepted open). A settings file that cannot take
// the change leaves the answer with what can still be read.
void add_settings(Api& api, Json& out, const std::string* newest = nullptr) {
  auto settings = api.lock_settings();
  try {
    out["config"] = newest ? api.update_recent_files(*newest) : api.read_config();
  } catch (const std::exception&) {
    out["config"] = api.read_config();
  }
  try {
    out["recent"] = api.list_recent();
  } catch (const std::exception&) {
    out["recent"] = Json::array();
  }
}

struct LockMove {
  DocumentKey key;                       // the path's key, asked once
  std::optional<DocumentKey> old_key{};  // the key of the window's document before the call
  bool same_document = false;            // the new path is that document
  bool waiting_document = false;         // the new path is the open waiting for the page
  LockResult lock{};
  // The process held no lock of this document before this call took it.
  bool taken_here() const { return lock.status == LockStatus::Ok && !same_document && !waiting_document; }
};

// Whether a call goes on when no lock file could be written: a save does, so
// that the teacher's work is still written; an open does not.
enum class WithoutLock { GoesOn, Refused };

// How a call answers a lock that another window holds: a save or an open as
// "locked", a template as the failure it is to that call.
struct LockPolicy {
  WithoutLock without;
  const char* locked_status;
};
constexpr LockPolicy SAVE{WithoutLock::GoesOn, "locked"};
constexpr LockPolicy OPEN{WithoutLock::Refused, "locked"};
constexpr LockPolicy TEMPLATE{WithoutLock::GoesOn, "error"};

// Takes the lock of the document `key` names, does `work`, then `settle`s the
// move. A lock another window holds refuses the call before the work; a
// failed work gives back only a lock that this call took.
template <typename Work, typename Settle>
std::optional<Json> under_new_lock(Api& api, const DocumentKey& key, LockPolicy policy, Work work, Settle settle) {
  LockMove move{key};
  if (const auto open = api.window_document()) move.old_key = open->key;
  move.same_document = move.old_key && doc_lock::same_document(*move.old_key, move.key);
  const auto waiting = api.pending_open();
  move.waiting_document = waiting && doc_lock::same_document(waiting->key, move.key);
  move.lock = doc_lock::acquire(move.key);
  if (move.lock.status == LockStatus::Locked) return status_answer(policy.locked_status, move.lock.message.value_or(""));
  if (move.lock.status == LockStatus::Error && policy.without == WithoutLock::Refused)
    return status_answer("error", lock_failure_sentence(move.lock.error));
  try {
    if (api.hooks().document_locked) api.hooks().document_locked();
    work();
  } catch (...) {
    if (move.taken_here()) doc_lock::release(move.key);
    throw;
  }
  settle(move);
  return std::nullopt;
}

// After a successful write the window names the new path and the old lock
// goes, unless an open of the old document still waits for the page: the
// lock is then that open's own, as the file is still what it read. An open
// of the written file waits no more: what it read is no longer what the file
// holds, and its lock is the window's now.
void move_window_to(Api& api, const LockMove& move, const std::string& path) {
  auto waiting = api.pending_open();
  if (move.waiting_document) waiting.reset();
  if (move.old_key && !move.same_document) {
    if (waiting && !waiting->lock_taken && doc_lock::same_document(waiting->key, *move.old_key))
      waiting->lock_taken = true;
    else
      doc_lock::release(*move.old_key);
  }
  api.set_pending_open(waiting);
  api.set_window_document(Api::WindowDocument{path, move.key});
}

}  // namespace

Json Api::save_data_to_path(const Json& content, const Json& filepath, const Json& /*password*/) {
  std::string path;
  try {
    path = text_argument(filepath, "the document's path");
    auto document = lock_document();
    if (const auto refused = refused_document_path(path)) return status_answer("error", *refused);
    const DocumentKey key = doc_lock::document_key(path);
    const auto refused = under_new_lock(
        *this, key, SAVE,
        // Content that is not text fails here, as a failed write: after the lock step.
        [&] { write_with_hooks(*this, key, text_argument(content, "the document")); },
        [&](const LockMove& move) { move_window_to(*this, move, path); });
    if (refused) return *refused;
  } catch (const std::exception& e) {
    return failure_answer("save_data_to_path", path, e);
  }
  Json out = Json::object();
  out["status"] = "success";
  out["filepath"] = path;
  add_settings(*this, out, &path);
  return out;
}

Json Api::load_data_from_path(const Json& filepath) {
  const std::string& path = text_argument(filepath, "the document's path");
  // Held until this open waits for the page, so that no other open comes
  // between the one it replaces and its own.
  auto document = lock_document();
  if (const auto refused = refused_document_path(path)) return status_answer("error", *refused);
  // The page gives its verdict on an open before it asks for the next: an
  // open still waiting was refused, and its lock must not outlive it.
  drop_pending_open();
  if (!base::path_exists(path)) {
    Json out = Json::object();
    out["status"] = "not_found";
    out["message"] = "File not found";
    auto settings = lock_settings();
    try {
      out["config"] = remove_recent_file(path);
    } catch (const SettingsNotKept&) {
      out["config"] = read_config();  // still listed: the file could not be written
    }
    out["recent"] = list_recent();
    return out;
  }
  if (const auto refused = refused_special_file(path)) return status_answer("error", *refused);

  std::string text;
  bool from_legacy = false;
  try {
    const DocumentKey key = doc_lock::document_key(path);
    const auto refused = under_new_lock(
        *this, key, OPEN,
        [&] {
          auto [kind, body] = doc_store::read_any(key.text());
          from_legacy = kind == doc_store::LEGACY;
          text = std::move(body);
        },
        // The page decides: only its accept moves the window here.
        [&](const LockMove& move) {
          set_pending_open(PendingOpen{path, move.key, move.taken_here()});
        });
    if (refused) return *refused;
  } catch (const std::exception& e) {
    return failure_answer("load_data_from_path", path, e);
  }
  document.unlock();
  Json out = Json::object();
  out["status"] = "success";
  out["filepath"] = path;
  out["content"] = std::move(text);
  add_settings(*this, out);
  out["from_legacy"] = from_legacy;
  return out;
}

std::optional<Api::PendingOpen> Api::pending_open() const {
  std::lock_guard lock(document_mutex_);
  return pending_open_;
}

void Api::set_pending_open(std::optional<PendingOpen> open) {
  std::lock_guard lock(document_mutex_);
  pending_open_ = std::move(open);
}

void Api::drop_pending_open() {
  auto document = lock_document();
  const auto waiting = std::exchange(pending_open_, std::nullopt);
  if (waiting && waiting->lock_taken) doc_lock::release(waiting->key);
}

Json Api::accept_document(const Json& filepath) {
  const std::string& path = text_argument(filepath, "the document's path");
  std::string accepted;
  {
    auto document = lock_document();
    const auto waiting = pending_open();
    if (!waiting || refused_document_path(path)) return status_answer("error", NOT_WAITING);
    if (!doc_lock::same_document(waiting->key, doc_lock::document_key(path))) {
      // Its own path names another file now (a link pointed elsewhere): what
      // the page read is not what that path opens, so the wait ends here.
      if (path == waiting->path) drop_pending_open();
      return status_answer("error", NOT_WAITING);
    }
    accepted = waiting->path;
    // A lock taken for this open means that the window's lock is another file's.
    const auto old = window_document();
    if (waiting->lock_taken && old && !doc_lock::same_document(old->key, waiting->key)) doc_lock::release(old->key);
    set_window_document(WindowDocument{accepted, waiting->key});
    set_pending_open(std::nullopt);
  }
  Json out = Json::object();
  out["status"] = "success";
  out["filepath"] = accepted;
  add_settings(*this, out, &accepted);
  return out;
}

Json Api::refuse_document(const Json& filepath) {
  const std::string& path = text_argument(filepath, "the document's path");
  auto document = lock_document();
  const auto waiting = pending_open();
  // By the path it was asked by, too, whatever that path names now (a link
  // pointed elsewhere, a folder): it still refuses what was read through it.
  const bool waited =
      waiting && (path == waiting->path || (!refused_document_path(path) &&
                                            doc_lock::same_document(waiting->key, doc_lock::document_key(path))));
  if (waited) drop_pending_open();
  Json out = Json::object();
  out["ok"] = waited;
  return out;
}

Json Api::save_file_as_dialog(const Json& content, const Json& suggested_name) {
  // A new name for the open document (the first save of an older plain file,
  // or one the teacher keeps as it was) is offered beside it.
  const SaveChoice choice = ask_save_path(*this, suggested_name, "SF9 section", StartFolder::WindowDocument);
  if (choice.refused) return status_answer("error", *choice.refused);
  if (choice.path.empty()) return nullptr;
  return save_data_to_path(content, choice.path, nullptr);
}

Json Api::save_template_dialog(const Json& content, const Json& suggested_name) {
  static const base::log::Logger logger("sf9");
  try {
    const SaveChoice choice = ask_save_path(*this, suggested_name, "SF9 Template", StartFolder::Toolkit);
    if (choice.refused) return status_answer("error", *choice.refused);
    if (choice.path.empty()) return nullptr;
    const std::string& path = choice.path;

    auto document = lock_document();
    if (const auto refused = refused_document_path(path)) return status_answer("error", *refused);
    const DocumentKey key = doc_lock::document_key(path);
    // The section the window shows, or the one about to be shown in its place
    // (an open waiting for the page), is never a template's place.
    const auto open = window_document();
    const auto waiting = pending_open();
    if ((open && doc_lock::same_document(open->key, key)) || (waiting && doc_lock::same_document(waiting->key, key)))
      return status_answer("error", OWN_DOCUMENT_AS_TEMPLATE);
    // Another window's open section must not be overwritten under it: asking
    // for its lock refuses with that window's sentence. A lock taken here only
    // guards the write and is given back at once.
    const auto refused = under_new_lock(
        *this, key, TEMPLATE,
        // Content that is not text fails as the write does, after both refusals.
        [&] { write_with_hooks(*this, key, text_argument(content, "the template")); },
        [&](const LockMove& move) {
          if (move.taken_here()) doc_lock::release(move.key);
        });
    if (refused) return *refused;

    Json out = Json::object();
    out["status"] = "success";
    out["filepath"] = path;
    return out;
  } catch (const std::exception& e) {
    logger.exception("save_template_dialog failed", failure_trace(e));
    return status_answer("error", teacher_text(e));
  }
}

Json Api::open_file_dialog() {
  FileDialogRequest request;
  request.kind = DialogKind::Open;
  request.filters = _file_filters(open_document_filter_texts());
  const std::vector<std::string> chosen = app_window()->file_dialog(request);
  if (chosen.empty() || chosen.front().empty()) return nullptr;
  return load_data_from_path(chosen.front());
}

namespace {

const RegisterOperation save_file_as_dialog_op(
    "save_file_as_dialog", 1, 2, [](Api& api, const Args& a) { return api.save_file_as_dialog(a[0], a[1]); });
const RegisterOperation save_template_dialog_op(
    "save_template_dialog", 1, 2, [](Api& api, const Args& a) { return api.save_template_dialog(a[0], a[1]); });
const RegisterOperation save_data_to_path_op(
    "save_data_to_path", 2, 3, [](Api& api, const Args& a) { return api.save_data_to_path(a[0], a[1], a[2]); });
const RegisterOperation open_file_dialog_op("open_file_dialog", 0, 0,
                                            [](Api& api, const Args&) { return api.open_file_dialog(); });
const RegisterOperation load_data_from_path_op(
    "load_data_from_path", 1, 1, [](Api& api, const Args& a) { return api.load_data_from_path(a[0]); });
const RegisterOperation accept_document_op(
    "accept_document", 1, 1, [](Api& api, const Args& a) { return api.accept_document(a[0]); });
const RegisterOperation refuse_document_op(
    "refuse_document", 1, 1, [](Api& api, const Args& a) { return api.refuse_document(a[0]); });

}  // namespace
}  // namespace sf9::logic
