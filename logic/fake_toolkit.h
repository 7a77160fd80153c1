#pragma once
// A toolkit without a display, for tests and `sf9-tool bridge`: it records
// what the core asks of it and answers dialogs from scripted queues.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "logic/toolkit.h"
#include "logic/window_core.h"

namespace sf9::logic {

class FakeWindow : public WindowCore, public std::enable_shared_from_this<FakeWindow> {
 public:
  FakeWindow(class FakeToolkit& toolkit, WindowOptions options);

  std::vector<std::string> file_dialog(const FileDialogRequest& request) override;
  bool confirm(const std::string& title, const std::string& message,
               DefaultAnswer default_answer = DefaultAnswer::Yes) override;
  void set_title(const std::string& title) override;
  void evaluate_js(const std::string& script) override;

  // ---- Driving the window from a test --------------------------------------
  // The teacher's close button: asks the closing handlers; true when the window closed.
  bool request_close();
  // Raises the loaded event.
  void fire_loaded();

  // Answers of the next dialogs, in order; an empty list is a cancel. With
  // the queue empty a dialog is cancelled.
  void push_dialog_answer(std::vector<std::string> paths);
  // Answers of the next confirmation dialogs; nullopt makes that dialog fail
  // to open. With the queue empty a confirmation fails to open.
  void push_confirm_answer(std::optional<bool> answer);
  // The next confirmation is answered with Enter: its default answer.
  void push_confirm_enter();

  // ---- What was asked ------------------------------------------------------
  WindowOptions options() const;
  std::string title() const;
  bool closed() const;
  std::vector<FileDialogRequest> dialogs() const;
  std::vector<std::pair<std::string, std::string>> confirmations() const;
  // The default answer of each confirmation asked, in order.
  std::vector<DefaultAnswer> confirm_defaults() const;
  std::vector<std::string> scripts() const;

 private:
  // The fake has no thread of its own: the caller's is the window's.
  void dispatch_impl(std::function<void()> work) override;
  bool open_impl() const override;
  void close_impl() override;

  FakeToolkit& toolkit_;
  mutable std::mutex mutex_;
  WindowOptions options_;
  std::string title_;
  bool closed_ = false;
  std::deque<std::vector<std::string>> dialog_answers_;
  enum class Reply { Fail, Yes, No, Enter };
  std::deque<Reply> confirm_answers_;
  std::vector<FileDialogRequest> dialogs_;
  std::vector<std::pair<std::string, std::string>> confirmations_;
  std::vector<DefaultAnswer> confirm_defaults_;
  std::vector<std::string> scripts_;
};

class FakeToolkit : public Toolkit {
 public:
  std::shared_ptr<Window> create_window(const WindowOptions& options) override;
  std::vector<std::shared_ptr<Window>> windows() override;
  void show_error_box(const std::string& title, const std::string& message) override;
  // Records the options, raises the loaded event of every window, runs the
  // work given to during_run (if any) and returns.
  void run(const EventLoopOptions& options) override;

  // The first window as a FakeWindow, or nullptr.
  std::shared_ptr<FakeWindow> first_window();
  std::vector<std::pair<std::string, std::string>> error_boxes() const;
  std::optional<EventLoopOptions> run_options() const;
  // What run() does while "the loop runs".
  void during_run(std::function<void()> work);

 private:
  friend class FakeWindow;
  void forget(const FakeWindow* window);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<FakeWindow>> windows_;
  std::vector<std::pair<std::string, std::string>> error_boxes_;
  std::optional<EventLoopOptions> run_options_;
  std::function<void()> during_run_;
};

}  // namespace sf9::logic
