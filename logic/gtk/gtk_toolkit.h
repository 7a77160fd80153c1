#pragma once
// The GTK 3 + WebKitGTK 4.1 backend of the window toolkit.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "logic/toolkit.h"
#include "logic/window_core.h"

namespace sf9::logic::gtk {

class GtkToolkit;

class GtkAppWindow : public WindowCore {
 public:
  GtkAppWindow(GtkToolkit& toolkit, WindowOptions options);

  std::vector<std::string> file_dialog(const FileDialogRequest& request) override;
  bool confirm(const std::string& title, const std::string& message, DefaultAnswer default_answer) override;
  void set_title(const std::string& title) override;
  void evaluate_js(const std::string& script) override;

  // Main thread: builds the GTK window and its web view and loads the splash.
  void realise(WebKitWebContext* context, const EventLoopOptions& loop);
  bool gone() const { return gone_; }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroyed(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static gboolean on_print_paper(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                 gpointer self);
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self);

  void dispatch_impl(std::function<void()> work) override;
  bool open_impl() const override;
  void close_impl() override;

  bool may_navigate(const std::string& uri) const;
  GtkWindow* gtk_window_or_throw() const;

  GtkToolkit& toolkit_;
  const WindowOptions options_;
  // Main thread only.
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // The paper the page said it prints on, for the print that follows.
  std::string print_paper_;
  std::atomic<bool> gone_{false};
};

class GtkToolkit : public Toolkit {
 public:
  GtkToolkit();
  std::shared_ptr<Window> create_window(const WindowOptions& options) override;
  std::vector<std::shared_ptr<Window>> windows() override;
  void show_error_box(const std::string& title, const std::string& message) override;
  void run(const EventLoopOptions& options) override;

  // Main thread: a window was destroyed; the loop ends with the last one.
  void window_gone();

 private:
  std::mutex mutex_;
  // Every window ever made stays here, so a late signal or bridge reply never
  // meets a freed window; gone ones are skipped by windows().
  std::vector<std::shared_ptr<GtkAppWindow>> windows_;
  std::optional<EventLoopOptions> loop_;
  WebKitWebContext* context_ = nullptr;
};

// The base URI of the page: a file URI, without which web storage is refused.
extern const char* const PAGE_URI;

// Main thread: the content filter that blocks every request of a web view
// but those of the page itself and data: URIs. Built once; throws when it
// cannot be, as no window may show without it.
WebKitUserContentFilter* request_block();

// The page-side bridge: `window.sf9` with one method per operation, and the
// readiness event "sf9ready".
std::string bridge_script(const std::vector<std::string>& operations);
std::string ready_script();

// Translates a filter text into a GTK filter; throws for a text the
// process's filter parser refuses.
GtkFileFilter* make_file_filter(const std::string& filter_text);

}  // namespace sf9::logic::gtk
