#pragma once
// For tests only: what a closing handler that fails does to a window, asked
// the same way of every backend, so the fake is shown to close as the real
// window does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/testing/test_env.h"
#include "logic/toolkit.h"

namespace sf9::logic::testing {

// The teacher's close of `window`, the backend's own way (the close button).
using TeacherClose = std::function<void(const std::shared_ptr<Window>& window)>;

inline size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool is_open(Toolkit& toolkit, const std::shared_ptr<Window>& window) {
  const auto open = toolkit.windows();
  return std::find(open.begin(), open.end(), window) != open.end();
}

// Each case opens a window of its own whose first closing handler fails and
// whose second answers `others_allow`, closes it once and checks what stays.
// Call while the toolkit's loop runs, on a thread other than the window's;
// the log must be configured to `log_path`.
inline void expect_failing_closing_handler_refuses_nothing(Toolkit& toolkit, const TeacherClose& teacher_close,
                                                           const std::string& log_path) {
  enum class Failure { Std, Other };
  enum class Close { Teacher, Destroy };
  struct Case {
    const char* name;
    Failure failure;
    Close close;
    bool others_allow;
    bool stays_open;
    const char* trace;
  };
  const Case cases[] = {
      {"the teacher's close", Failure::Std, Close::Teacher, true, false,
       "Traceback: std::runtime_error: the handler broke"},
      {"destroy", Failure::Std, Close::Destroy, true, false, "Traceback: std::runtime_error: the handler broke"},
      {"a failure that is no exception type", Failure::Other, Close::Destroy, true, false,
       "Traceback: unknown failure"},
      {"another handler refusing", Failure::Std, Close::Teacher, false, true,
       "Traceback: std::runtime_error: the handler broke"},
  };
  const std::string line = "ERROR sf9: a closing handler failed\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowOptions options;
    options.title = std::string("closing: ") + c.name;
    options.html = "<p>closing</p>";
    const std::shared_ptr<Window> window = toolkit.create_window(options);
    // Shared with the handlers, which the window keeps after this case.
    auto failing = std::make_shared<std::atomic<bool>>(true);
    auto allow = std::make_shared<std::atomic<bool>>(c.others_allow);
    auto asked = std::make_shared<std::atomic<int>>(0);
    window->on_closing([failing, failure = c.failure]() -> bool {
      if (!*failing) return true;
      if (failure == Failure::Std) throw std::runtime_error("the handler broke");
      throw 7;
    });
    window->on_closing([allow, asked] {
      ++*asked;
      return allow->load();
    });
    const std::string before = file_text(log_path);

    if (c.close == Close::Teacher)
      teacher_close(window);
    else
      window->destroy();

    EXPECT_EQ(is_open(toolkit, window), c.stays_open);
    EXPECT_EQ(asked->load(), 1) << "the handler after the failing one decides too";
    const std::string after = file_text(log_path);
    const std::string added = base::testing::unix_lines(after.substr(std::min(before.size(), after.size())));
    EXPECT_EQ(count_of(added, line), 1u) << added;
    EXPECT_EQ(count_of(added, std::string(c.trace) + "\n"), 1u) << added;

    // Whatever happened, this window goes, so the loop can end.
    *failing = false;
    *allow = true;
    if (is_open(toolkit, window)) window->destroy();
    EXPECT_FALSE(is_open(toolkit, window));
  }
}

}  // namespace sf9::logic::testing
