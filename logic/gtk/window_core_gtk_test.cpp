// The GTK window under the cases the fake passes (window_core_test.cpp): run
// under Xvfb, through the toolkit's public face only.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "base/system/log.h"
#include "base/testing/test_folder.h"
#include "logic/toolkit.h"
#include "logic/window_core_cases.h"

namespace sf9::logic {
namespace {

// Runs `work` on GTK's main thread and waits for it.
void on_main_thread(std::function<void()> work) {
  struct Call {
    std::function<void()> work;
    std::promise<void> done;
  } call{std::move(work), {}};
  auto finished = call.done.get_future();
  g_main_context_invoke(
      nullptr,
      +[](gpointer data) -> gboolean {
        auto* c = static_cast<Call*>(data);
        c->work();
        c->done.set_value();
        return G_SOURCE_REMOVE;
      },
      &call);
  finished.wait();
}

// What the window manager's close button sends: a delete event, handled at
// once as GTK handles one from the display.
void teacher_close(const std::shared_ptr<Window>& window) {
  // The toolkit's face hides the GTK window: a title of its own finds it.
  const std::string mark = "closing " + std::to_string(reinterpret_cast<std::uintptr_t>(window.get()));
  window->set_title(mark);
  on_main_thread([&mark] {
    GtkWidget* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w; w = w->next) {
      const gchar* title = gtk_window_get_title(GTK_WINDOW(w->data));
      if (title && mark == title) found = GTK_WIDGET(w->data);
    }
    g_list_free(all);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(gtk_widget_get_window(found), nullptr);
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(found)));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
  });
}

TEST(WindowCoreGtkTest, AFailingClosingHandlerRefusesNothingAndIsLogged) {
  base::testing::TempFolder folder("window-core-gtk");
  const std::string log_path = (folder / "sf9.log").string();
  base::log::configure(log_path);
  // Lives to the process's end: detached threads of the window may still be
  // finishing when the loop ends, as in the application.
  Toolkit* toolkit = make_native_toolkit().release();

  // The cases run while the loop runs, from the first window's loaded event;
  // that window goes last and ends the loop.
  WindowOptions first;
  first.title = "first";
  first.html = "<p>first</p>";
  const std::shared_ptr<Window> window = toolkit->create_window(first);
  std::promise<void> cases_done;
  std::atomic<bool> started{false};
  window->on_loaded([toolkit, weak = std::weak_ptr<Window>(window), &started, &cases_done, &log_path] {
    const auto self = weak.lock();
    if (!self || started.exchange(true)) return;
    try {
      testing::expect_failing_closing_handler_refuses_nothing(*toolkit, teacher_close, log_path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    self->destroy();
    cases_done.set_value();
  });
  EventLoopOptions loop;
  loop.private_mode = true;
  toolkit->run(loop);
  cases_done.get_future().wait();
  base::log::reset();
}

}  // namespace
}  // namespace sf9::logic
