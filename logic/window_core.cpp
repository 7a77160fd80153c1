/*
 * Keeps the closing and loaded handler lists that window backends share, and runs them. destroy
 * sends close to the window's thread. close asks each closing handler on a copy of the list, logs
 * any that throws, and closes only when all agreed.
 */
#include "logic/window_core.h"

#include <exception>
#include <utility>

#include "base/system/log.h"
#include "logic/failure_text.h"

namespace sf9::logic {

void WindowCore::on_closing(std::function<bool()> handler) {
  std::lock_guard lock(handlers_mutex_);
  closing_handlers_.push_back(std::move(handler));
}

void WindowCore::on_loaded(std::function<void()> handler) {
  std::lock_guard lock(handlers_mutex_);
  loaded_handlers_.push_back(std::move(handler));
}

void WindowCore::destroy() {
  dispatch_impl([this] { close(); });
}

bool WindowCore::close() {
  // A window already closed counts as closed, so a second destroy does nothing.
  if (!open_impl()) return true;
  if (!closing_allowed()) return false;
  close_impl();
  return true;
}

bool WindowCore::closing_allowed() {
  std::vector<std::function<bool()>> handlers;
  {
    // Handlers run unlocked: one may add another or ask the window for things.
    std::lock_guard lock(handlers_mutex_);
    handlers = closing_handlers_;
  }
  static const base::log::Logger logger("sf9");
  bool allowed = true;
  for (auto& handler : handlers) {
    try {
      // handler() is called before the && so every handler still runs after one refused; any
      // refusal keeps the result false.
      allowed = handler() && allowed;
    } catch (const std::exception& e) {
      logger.exception("a closing handler failed", failure_trace(e));
    } catch (...) {
      logger.exception("a closing handler failed", "Traceback: unknown failure");
    }
  }
  return allowed;
}

void WindowCore::raise_loaded() {
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard lock(handlers_mutex_);
    handlers = loaded_handlers_;
  }
  for (const auto& handler : handlers) {
    try {
      // Failures here are swallowed without a log, unlike closing handlers.
      handler();
    } catch (...) {
    }
  }
}

}  // namespace sf9::logic
