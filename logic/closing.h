#pragma once
// Every way out of the application through the window: the exit question on a
// close request, and the updater's quiet close for an install.
#include <atomic>
#include <functional>
#include <memory>

#include "logic/process_hooks.h"
#include "logic/toolkit.h"

namespace sf9::logic {

struct ClosingFlags {
  // The exit question is on screen: further close requests are refused.
  std::atomic<bool> close_in_progress{false};
  // The updater is closing the window: the next close passes without a question.
  std::atomic<bool> updater_installing{false};
};

// The flags of this process (what allow_close_without_prompt sets).
ClosingFlags& process_closing_flags();

class ClosingMachine : public std::enable_shared_from_this<ClosingMachine> {
 public:
  // `unsaved` answers whether the page holds unsaved changes (none: never).
  ClosingMachine(Toolkit& toolkit, ClosingFlags& flags, ProcessHooks hooks, std::function<bool()> unsaved = nullptr);

  // The window's closing handler: true lets the window close. It never
  // blocks; the question runs on its own daemon thread.
  bool on_closing();

 private:
  void confirm();

  Toolkit& toolkit_;
  ClosingFlags& flags_;
  ProcessHooks hooks_;
  std::function<bool()> unsaved_;
};

// The exit question's texts.
inline constexpr const char* EXIT_TITLE = "Exit Application";
inline constexpr const char* EXIT_QUESTION = "Are you sure you want to exit?";
inline constexpr const char* EXIT_UNSAVED_QUESTION =
    "This section has unsaved changes. If you exit now, they will be lost.\n\nExit without saving?";

}  // namespace sf9::logic
