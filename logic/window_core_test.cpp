#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/system/log.h"
#include "base/testing/test_folder.h"
#include "logic/fake_toolkit.h"
#include "logic/window_core_cases.h"

namespace sf9::logic {
namespace {

// The GTK window runs the same cases under Xvfb (gtk/window_core_gtk_test.cpp).
TEST(WindowCoreTest, AFailingClosingHandlerRefusesNothingAndIsLogged) {
  base::testing::TempFolder folder("window-core");
  const std::string log_path = (folder / "sf9.log").string();
  base::log::configure(log_path);
  FakeToolkit toolkit;
  testing::expect_failing_closing_handler_refuses_nothing(
      toolkit, [](const std::shared_ptr<Window>& window) { std::static_pointer_cast<FakeWindow>(window)->request_close(); },
      log_path);
  base::log::reset();
}

// The real window runs its loaded handlers this way too: one that fails
// leaves the window as it is, and the next still runs.
TEST(WindowCoreTest, AFailingLoadedHandlerLeavesTheOthersRunning) {
  FakeToolkit toolkit;
  auto window = std::static_pointer_cast<FakeWindow>(toolkit.create_window({}));
  std::vector<int> ran;
  window->on_loaded([&] {
    ran.push_back(1);
    throw std::runtime_error("the handler broke");
  });
  window->on_loaded([&] { ran.push_back(2); });
  EXPECT_NO_THROW(window->fire_loaded());
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(window->closed());
}

}  // namespace
}  // namespace sf9::logic
