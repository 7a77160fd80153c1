#pragma once
// What every window backend shares: the handlers of the window's events and
// the way a close passes the closing handlers. The GTK window and the fake
// derive from it and supply small *_impl hooks, so a test on the fake closes
// the window exactly as the teacher's window closes.
#include <functional>
#include <mutex>
#include <vector>

#include "logic/toolkit.h"

namespace sf9::logic {

class WindowCore : public Window {
 public:
  void on_closing(std::function<bool()> handler) final;
  void on_loaded(std::function<void()> handler) final;
  // Hands the close to the window's own thread, where it passes the closing
  // handlers like the teacher's close does.
  void destroy() final;

 protected:
  // On the window's own thread: every closing handler is asked, in order;
  // when none refuses, the window closes. False when a handler refused.
  // A handler that fails refuses nothing: its failure is logged and the
  // others decide, so a broken handler can neither crash the window's thread
  // nor leave a window that never closes.
  bool close();

  // Runs the loaded handlers in order on the calling thread. A failing
  // handler leaves the window as it is and the next one still runs.
  void raise_loaded();

  // Runs `work` on the window's own thread and waits for it to finish.
  virtual void dispatch_impl(std::function<void()> work) = 0;
  // The window is up and not yet closed: a close has something to close.
  virtual bool open_impl() const = 0;
  // Closes the window for good; the handlers have agreed.
  virtual void close_impl() = 0;

 private:
  bool closing_allowed();

  mutable std::mutex handlers_mutex_;
  std::vector<std::function<bool()>> closing_handlers_;
  std::vector<std::function<void()>> loaded_handlers_;
};

}  // namespace sf9::logic
