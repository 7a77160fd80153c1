/*
 * Implements the GTK toolkit. Constructing it starts GTK once per process and records the main
 * thread. create_window keeps every window under the mutex, and builds it at once only after run()
 * has stored the loop options. Before that, run() builds the pending windows with the web context
 * it makes from the storage settings. run() then turns gtk_main until window_gone finds no open
 * window.
 */
#include "logic/gtk/gtk_toolkit.h"

#include <filesystem>
#include <stdexcept>

#include "logic/gtk/main_thread.h"

namespace sf9::logic {

std::unique_ptr<Toolkit> make_native_toolkit() { return std::make_unique<gtk::GtkToolkit>(); }

namespace gtk {

const char* const PAGE_URI = "file:///parvela-sf9/app.html";

GtkToolkit::GtkToolkit() {
  // Being static, gtk_init_check runs on the first construction only; later toolkits reuse its
  // result, so a failed start throws every time.
  static const bool started = gtk_init_check(nullptr, nullptr);
  if (!started) throw std::runtime_error("cannot open the display: the window needs a graphical session");
  // Later GTK work from this thread runs inline instead of being queued and awaited.
  set_main_thread();
}

std::shared_ptr<Window> GtkToolkit::create_window(const WindowOptions& options) {
  auto window = std::make_shared<GtkAppWindow>(*this, options);
  std::optional<EventLoopOptions> loop;
  {
    std::lock_guard lock(mutex_);
    windows_.push_back(window);
    loop = loop_;
  }
  // Windows made before the loop starts are built by run(), which knows the
  // storage settings; later ones at once.
  if (loop) run_on_main([this, window, loop] { window->realise(context_, *loop); });
  return window;
}

std::vector<std::shared_ptr<Window>> GtkToolkit::windows() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Window>> open;
  for (const auto& w : windows_)
    if (!w->gone()) open.push_back(w);
  return open;
}

void GtkToolkit::show_error_box(const std::string& title, const std::string& message) {
  await_on_main<bool>([title, message](std::function<void(bool)> done) {
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                            message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    done(true);
  });
}

void GtkToolkit::run(const EventLoopOptions& options) {
  WebKitWebsiteDataManager* data = nullptr;
  // Private mode keeps site data in memory. Otherwise data goes under storage_path and the cache
  // into its "cache" folder: "/x/sf9" gives "/x/sf9/cache".
  if (options.private_mode) {
    data = webkit_website_data_manager_new_ephemeral();
  } else {
    std::filesystem::create_directories(options.storage_path);
    const std::string cache = (std::filesystem::path(options.storage_path) / "cache").string();
    data = webkit_website_data_manager_new("base-data-directory", options.storage_path.c_str(),
                                           "base-cache-directory", cache.c_str(), nullptr);
  }
  std::vector<std::shared_ptr<GtkAppWindow>> pending;
  {
    std::lock_guard lock(mutex_);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    loop_ = options;
    pending = windows_;
  }
  g_object_unref(data);
  for (const auto& window : pending) window->realise(context_, options);
  // With no window left, nothing would call gtk_main_quit, so the loop is not entered.
  if (windows().empty()) return;
  gtk_main();
}

void GtkToolkit::window_gone() {
  // on_destroyed sets gone_ before calling here, so windows() already leaves the destroyed window
  // out.
  if (windows().empty()) gtk_main_quit();
}

}  // namespace gtk
}  // namespace sf9::logic
