/*
 * A display-less toolkit and window for tests: every call the core makes is recorded under the
 * object's own mutex, and dialogs are answered from queues a test fills beforehand. FakeToolkit
 * owns its windows through shared pointers, in creation order; create_window adds one, and a
 * closing window takes itself out through forget. run records its options, raises each listed
 * window's loaded event, then runs the during_run work on the caller's thread. Dispatched work
 * also runs at once on the calling thread, so a test sees its effects as soon as the call returns.
 */
#include "logic/fake_toolkit.h"

#include <algorithm>
#include <stdexcept>

namespace sf9::logic {

FakeWindow::FakeWindow(FakeToolkit& toolkit, WindowOptions options)
    : toolkit_(toolkit), options_(std::move(options)), title_(options_.title) {}

// Records the request before answering, so a cancelled dialog still shows in dialogs(); each call
// takes the front of the answer queue, and an empty queue gives an empty list, which is a cancel.
std::vector<std::string> FakeWindow::file_dialog(const FileDialogRequest& request) {
  std::lock_guard lock(mutex_);
  if (closed_) throw std::runtime_error("the window is closed");
  dialogs_.push_back(request);
  if (dialog_answers_.empty()) return {};
  auto answer = std::move(dialog_answers_.front());
  dialog_answers_.pop_front();
  return answer;
}

bool FakeWindow::confirm(const std::string& title, const std::string& message, DefaultAnswer default_answer) {
  std::lock_guard lock(mutex_);
  confirmations_.emplace_back(title, message);
  confirm_defaults_.push_back(default_answer);
  // The call is recorded even when it then throws, and an empty queue counts as Fail. Enter takes
  // the dialog's default: after push_confirm_enter, a confirm asked with DefaultAnswer::No returns
  // false.
  const Reply reply = confirm_answers_.empty() ? Reply::Fail : confirm_answers_.front();
  if (!confirm_answers_.empty()) confirm_answers_.pop_front();
  switch (reply) {
    case Reply::Yes: return true;
    case Reply::No: return false;
    case Reply::Enter: return default_answer == DefaultAnswer::Yes;
    case Reply::Fail: break;
  }
  throw std::runtime_error("the confirmation dialog could not be shown");
}

void FakeWindow::set_title(const std::string& title) {
  std::lock_guard lock(mutex_);
  if (closed_) throw std::runtime_error("the window is closed");
  title_ = title;
}

void FakeWindow::evaluate_js(const std::string& script) {
  std::lock_guard lock(mutex_);
  if (closed_) throw std::runtime_error("the window is closed");
  scripts_.push_back(script);
}

void FakeWindow::dispatch_impl(std::function<void()> work) { work(); }

bool FakeWindow::open_impl() const {
  std::lock_guard lock(mutex_);
  return !closed_;
}

void FakeWindow::close_impl() {
  {
    // The window's mutex is let go before forget takes the toolkit's, so the two are never held
    // together.
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  toolkit_.forget(this);
}

bool FakeWindow::request_close() { return close(); }

void FakeWindow::fire_loaded() { raise_loaded(); }

void FakeWindow::push_dialog_answer(std::vector<std::string> paths) {
  std::lock_guard lock(mutex_);
  dialog_answers_.push_back(std::move(paths));
}

void FakeWindow::push_confirm_answer(std::optional<bool> answer) {
  std::lock_guard lock(mutex_);
  // nullopt becomes Fail, true becomes Yes and false becomes No.
  confirm_answers_.push_back(!answer ? Reply::Fail : *answer ? Reply::Yes : Reply::No);
}

void FakeWindow::push_confirm_enter() {
  std::lock_guard lock(mutex_);
  confirm_answers_.push_back(Reply::Enter);
}

WindowOptions FakeWindow::options() const {
  std::lock_guard lock(mutex_);
  return options_;
}

std::string FakeWindow::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

bool FakeWindow::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::vector<FileDialogRequest> FakeWindow::dialogs() const {
  std::lock_guard lock(mutex_);
  return dialogs_;
}

std::vector<std::pair<std::string, std::string>> FakeWindow::confirmations() const {
  std::lock_guard lock(mutex_);
  return confirmations_;
}

std::vector<DefaultAnswer> FakeWindow::confirm_defaults() const {
  std::lock_guard lock(mutex_);
  return confirm_defaults_;
}

std::vector<std::string> FakeWindow::scripts() const {
  std::lock_guard lock(mutex_);
  return scripts_;
}

std::shared_ptr<Window> FakeToolkit::create_window(const WindowOptions& options) {
  auto window = std::make_shared<FakeWindow>(*this, options);
  std::lock_guard lock(mutex_);
  windows_.push_back(window);
  return window;
}

std::vector<std::shared_ptr<Window>> FakeToolkit::windows() {
  std::lock_guard lock(mutex_);
  return {windows_.begin(), windows_.end()};
}

void FakeToolkit::show_error_box(const std::string& title, const std::string& message) {
  std::lock_guard lock(mutex_);
  error_boxes_.emplace_back(title, message);
}

void FakeToolkit::run(const EventLoopOptions& options) {
  std::function<void()> work;
  std::vector<std::shared_ptr<FakeWindow>> open;
  {
    // Options, work and the window list are copied under the lock and used after it, so a loaded
    // handler or the work may call back into the toolkit, for example create_window, without
    // blocking on its non-recursive mutex.
    std::lock_guard lock(mutex_);
    run_options_ = options;
    work = during_run_;
    open = windows_;
  }
  for (auto& window : open) window->fire_loaded();
  if (work) work();
}

std::shared_ptr<FakeWindow> FakeToolkit::first_window() {
  std::lock_guard lock(mutex_);
  return windows_.empty() ? nullptr : windows_.front();
}

std::vector<std::pair<std::string, std::string>> FakeToolkit::error_boxes() const {
  std::lock_guard lock(mutex_);
  return error_boxes_;
}

std::optional<EventLoopOptions> FakeToolkit::run_options() const {
  std::lock_guard lock(mutex_);
  return run_options_;
}

void FakeToolkit::during_run(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  during_run_ = std::move(work);
}

void FakeToolkit::forget(const FakeWindow* window) {
  std::lock_guard lock(mutex_);
  // Matches by address; a window that is not in the list leaves it unchanged.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [window](const auto& w) { return w.get() == window; }),
                 windows_.end());
}

}  // namespace sf9::logic
