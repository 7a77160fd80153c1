// The start state the page asks for once it has loaded.
#include "doc_lock/doc_lock.h"
#include "logic/api.h"
#include "logic/init_state.h"
#include "logic/operations.h"

namespace sf9::logic {

Json Api::get_init_state() {
  Json config = read_config();
  const bool has_document = init_file_path_ && !init_file_path_->empty() && init_file_content_ &&
                            !init_file_content_->empty();
  if (has_document) {
    // The run entry took this lock before the window existed; asking again
    // answers at once while the lock file still names this process, and takes
    // it now when the run entry could not write it.
    auto document = lock_document();
    if (doc_lock::acquire(*init_file_path_).status == doc_lock::LockStatus::Ok) {
      set_current_locked_path(*init_file_path_);
      auto settings = lock_settings();
      update_recent_files(*init_file_path_);
      return init_state_document(read_config(), list_recent(), *init_file_path_, *init_file_content_,
                                 init_from_legacy_);
    }
  }
  return init_state_home(std::move(config), list_recent());
}

namespace {

const RegisterOperation get_init_state_op("get_init_state", 0, 0,
                                          [](Api& api, const Args&) { return api.get_init_state(); });

}  // namespace
}  // namespace sf9::logic
