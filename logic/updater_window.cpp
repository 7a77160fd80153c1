#include "logic/updater_window.h"

#include <stdexcept>

#include "logic/logic.h"

namespace sf9::logic {
namespace {

class UpdaterWindow : public updater::AppWindow {
 public:
  explicit UpdaterWindow(std::weak_ptr<Window> window) : window_(std::move(window)) {}

  void run_script(const std::string& script) override { open()->evaluate_js(script); }
  void allow_close_without_prompt() override { logic::allow_close_without_prompt(); }
  void destroy() override { open()->destroy(); }

 private:
  std::shared_ptr<Window> open() const {
    auto window = window_.lock();
    if (!window) throw std::runtime_error("the window is gone");
    return window;
  }

  std::weak_ptr<Window> window_;
};

}  // namespace

std::shared_ptr<updater::AppWindow> updater_window(std::weak_ptr<Window> window) {
  return std::make_shared<UpdaterWindow>(std::move(window));
}

}  // namespace sf9::logic
