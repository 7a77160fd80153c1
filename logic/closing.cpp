#include "logic/closing.h"

#include <stdexcept>

#include "base/system/log.h"
#include "doc_lock/doc_lock.h"
#include "logic/failure_text.h"
#include "logic/logic.h"

namespace sf9::logic {

ClosingFlags& process_closing_flags() {
  static ClosingFlags* flags = new ClosingFlags;  // never destroyed: the process ends with a raw exit
  return *flags;
}

void allow_close_without_prompt() { process_closing_flags().updater_installing = true; }

ClosingMachine::ClosingMachine(Toolkit& toolkit, ClosingFlags& flags, ProcessHooks hooks, std::function<bool()> unsaved)
    : toolkit_(toolkit), flags_(flags), hooks_(std::move(hooks)), unsaved_(std::move(unsaved)) {}

bool ClosingMachine::on_closing() {
  if (flags_.updater_installing) return true;
  // Set and tested in one step: two close requests at once ask one question.
  if (flags_.close_in_progress.exchange(true)) return false;
  hooks_.start_daemon([self = shared_from_this()] { self->confirm(); });
  return false;
}

void ClosingMachine::confirm() {
  bool yes = false;
  try {
    const auto open = toolkit_.windows();
    if (open.empty()) throw std::runtime_error("no window is open to ask the exit question");
    // With unsaved work a hasty Enter must keep the window, not lose the work.
    if (unsaved_ && unsaved_())
      yes = open.front()->confirm(EXIT_TITLE, EXIT_UNSAVED_QUESTION, DefaultAnswer::No);
    else
      yes = open.front()->confirm(EXIT_TITLE, EXIT_QUESTION);
  } catch (const std::exception& e) {
    // A question that cannot be shown must not leave every later close
    // refused: the teacher could not close the window at all.
    base::log::Logger("sf9").exception("the exit question could not be shown", failure_trace(e));
    flags_.close_in_progress = false;
    return;
  }
  if (!yes) {
    flags_.close_in_progress = false;
    return;
  }
  doc_lock::release_all();
  hooks_.exit_now(0);
}

}  // namespace sf9::logic
