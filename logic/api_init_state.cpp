// The start state the page asks for once it has loaded.
#include "doc_lock/doc_lock.h"
#include "logic/api.h"
#include "logic/init_state.h"
#include "logic/operations.h"

namespace sf9::logic {

namespace {

// The start state, with the reason the settings cannot be kept this run and
// where a settings file that could not be read went, for the page to tell the
// teacher; a page that does not know the members ignores them.
Json with_settings_problem(Json state, const std::optional<std::string>& problem, Api& api) {
  if (problem) state["settings_problem"] = *problem;
  if (auto notice = api.take_settings_notice()) state["settings_notice"] = std::move(*notice);
  return state;
}

}  // namespace

Json Api::get_init_state() {
  Json config = read_config();
  const bool has_document = init_file_path_ && !init_file_path_->empty() && init_file_key_ && init_file_content_ &&
                            !init_file_content_->empty();
  if (has_document) {
    // The run entry took this lock before the window existed and left the
    // document waiting for the page; asking again answers at once while the
    // lock file still names this process, and takes it now when the run entry
    // could not write it. Until the page accepts the document
    // (accept_document) the window does not name it and it is not a recent
    // file, and a refusal gives its lock back. The key is the one the run
    // entry read the document under: its path may name another file by now.
    auto document = lock_document();
    const doc_lock::DocumentKey& key = *init_file_key_;
    const auto waiting = pending_open();
    if (!waiting || !doc_lock::same_document(waiting->key, key)) drop_pending_open();
    // Asked again after the page accepted it: the window's lock of it is the
    // waiting open's once more.
    if (const auto open = window_document(); open && doc_lock::same_document(open->key, key))
      set_window_document(std::nullopt);
    if (doc_lock::acquire(key).status == doc_lock::LockStatus::Ok) {
      set_pending_open(PendingOpen{*init_file_path_, key, true});
      return with_settings_problem(
          init_state_document(std::move(config), list_recent(), *init_file_path_, *init_file_content_, init_from_legacy_),
          settings_problem_, *this);
    }
    drop_pending_open();
  }
  return with_settings_problem(init_state_home(std::move(config), list_recent()), settings_problem_, *this);
}

namespace {

const RegisterOperation get_init_state_op("get_init_state", 0, 0,
                                          [](Api& api, const Args&) { return api.get_init_state(); });

}  // namespace
}  // namespace sf9::logic
