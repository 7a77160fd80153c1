/*
 * Adapts a weakly held toolkit Window to the updater's AppWindow. Script runs and destroy lock the
 * window on each call and throw once it is gone. The quiet close only sets the shared
 * updater_installing flag.
 */
#include "logic/updater_window.h"

#include <stdexcept>


namespace sf9::logic {
namespace {

class UpdaterWindow : public updater::AppWindow {
 public:
  UpdaterWindow(std::weak_ptr<Window> window, ClosingFlags& flags) : window_(std::move(window)), flags_(flags) {}

  void run_script(const std::string& script) override { open()->evaluate_js(script); }
  void allow_close_without_prompt() override { flags_.updater_installing = true; }
  void destroy() override { open()->destroy(); }

 private:
  std::shared_ptr<Window> open() const {
    auto window = window_.lock();
    if (!window) throw std::runtime_error("the window is gone");
    return window;
  }

  std::weak_ptr<Window> window_;
  // A reference, so the flags must outlive this object.
  ClosingFlags& flags_;
};

}  // namespace

std::shared_ptr<updater::AppWindow> updater_window(std::weak_ptr<Window> window, ClosingFlags& flags) {
  return std::make_shared<UpdaterWindow>(std::move(window), flags);
}

}  // namespace sf9::logic
