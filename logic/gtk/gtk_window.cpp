/*
 * Builds and drives each application window. realise gives each window a web view with the bridge,
 * ready and print scripts, the request filter and two message handlers, then loads the page's HTML
 * under PAGE_URI. Navigation is held to the page and the frames it makes. Bridge messages are
 * answered only while the view shows PAGE_URI: each call runs on a detached thread, and its reply
 * is posted back to the main loop as marked text. Dialogs, titles and scripts hop to the main
 * thread through await_on_main or run_on_main, and answer_once gives each dialog's caller exactly
 * one answer. The paper the page reports waits for the next print.
 */
#include <memory>
#include <stdexcept>
#include <thread>

#include "logic/gtk/card_fonts.h"
#include "logic/gtk/gtk_toolkit.h"
#include "logic/gtk/main_thread.h"
#include "logic/gtk/page_reply.h"
#include "logic/gtk/print_setup.h"

namespace sf9::logic::gtk {
namespace {

// Gives the empty string when the value is not an object or the property is missing or not a
// string, so a malformed message reaches the bridge with an empty op or args.
std::string js_string_property(JSCValue* object, const char* name) {
  if (!jsc_value_is_object(object)) return {};
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string text;
  if (value && jsc_value_is_string(value)) {
    gchar* s = jsc_value_to_string(value);
    text = s ? s : "";
    g_free(s);
  }
  if (value) g_object_unref(value);
  return text;
}


// Answers a dialog's waiting caller once: with what `read` makes of the
// response, or with `fallback` when the dialog goes away unanswered (its
// parent window was destroyed, say), so no caller waits forever.
template <typename T>
struct PendingAnswer {
  std::function<void(T)> done;
  T fallback;
  std::function<T(GtkDialog*, gint)> read;
  bool answered = false;
};

template <typename T>
void answer_once(GtkWidget* dialog, std::function<void(T)> done, T fallback,
                 std::function<T(GtkDialog*, gint)> read) {
  // Both handlers share this heap state. On a response it answers, then destroys the dialog.
  // "destroy" answers with the fallback if still unanswered, then deletes the state. Because every
  // dialog ends in destroy, the state is freed exactly once.
  auto* pending = new PendingAnswer<T>{std::move(done), std::move(fallback), std::move(read)};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     auto* p = static_cast<PendingAnswer<T>*>(data);
                     if (!p->answered) {
                       p->answered = true;
                       p->done(p->read(d, response));
                     }
                     // The destroy that follows finds answered set, so it only frees the state.
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   pending);
  g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* p = static_cast<PendingAnswer<T>*>(data);
                     if (!p->answered) {
                       p->answered = true;
                       p->done(p->fallback);
                     }
                     delete p;
                   }),
                   pending);
}

}  // namespace

GtkAppWindow::GtkAppWindow(GtkToolkit& toolkit, WindowOptions options)
    : toolkit_(toolkit), options_(std::move(options)) {}

// The pointers are cleared by on_destroyed, so a call after the window went throws here.
// await_on_main carries the failure back to the caller.
GtkWindow* GtkAppWindow::gtk_window_or_throw() const {
  if (gone_ || !window_) throw std::runtime_error("the window is closed");
  return GTK_WINDOW(window_);
}

void GtkAppWindow::realise(WebKitWebContext* context, const EventLoopOptions& loop) {
  // First: building it may run the main loop, before any part of this window exists.
  WebKitUserContentFilter* block = request_block();
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Without a bridge, the page still gets window.sf9 with an empty api, and any call it posts is
  // refused by on_message.
  const std::vector<std::string> operations = options_.bridge ? options_.bridge->operations() : std::vector<std::string>{};
  // The bridge exists before the page's first script; it says it is ready once
  // the document is parsed, when the page's handlers are registered.
  WebKitUserScript* bridge = webkit_user_script_new(bridge_script(operations).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* ready = webkit_user_script_new(ready_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  WebKitUserScript* print = webkit_user_script_new(print_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, ready);
  webkit_user_content_manager_add_script(content, print);
  webkit_user_script_unref(bridge);
  webkit_user_script_unref(ready);
  webkit_user_script_unref(print);
  webkit_user_content_manager_add_filter(content, block);
  // The detail after "::" ties each handler to one message name: "sf9" carries bridge calls and
  // "sf9print" the paper the print script reports. Each handler is connected before its name is
  // registered.
  g_signal_connect(content, "script-message-with-reply-received::sf9", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "sf9", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::sf9print", G_CALLBACK(on_print_paper), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "sf9print", nullptr);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                       nullptr));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  // The developer tools are on only when the loop runs in debug mode.
  webkit_settings_set_enable_developer_extras(settings, loop.debug ? TRUE : FALSE);
  name_card_faces(settings);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "print", G_CALLBACK(on_print), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), options_.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), options_.width, options_.height);
  gtk_window_set_resizable(GTK_WINDOW(window_), options_.resizable ? TRUE : FALSE);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // A close from the title bar goes through close(), so the core's closing handlers decide.
  // "destroy" then clears this window's state.
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroyed), this);

  // The view reports the base URI as its URI. on_message and on_print_paper compare against
  // PAGE_URI before they answer.
  webkit_web_view_load_html(view_, options_.html.c_str(), PAGE_URI);
  gtk_widget_show_all(window_);
}

gboolean GtkAppWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  // The window closes here when the handlers agree, as for destroy(); GTK's
  // own close is always stopped.
  static_cast<GtkAppWindow*>(self)->close();
  return TRUE;
}

void GtkAppWindow::on_destroyed(GtkWidget*, gpointer self) {
  auto* w = static_cast<GtkAppWindow*>(self);
  // gone_ comes first so that window_gone's count leaves this window out. The widget pointers are
  // nulled so later calls throw instead of touching destroyed widgets.
  w->gone_ = true;
  w->window_ = nullptr;
  w->view_ = nullptr;
  w->toolkit_.window_gone();
}

void GtkAppWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Only the finished load raises loaded; the started, redirected and committed events are
  // ignored.
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* w = static_cast<GtkAppWindow*>(self);
  // Handlers may ask the window for things, which hop back to this thread.
  // The window outlives the thread: the toolkit keeps every window it made.
  std::thread([w] { w->raise_loaded(); }).detach();
}

bool GtkAppWindow::may_navigate(const std::string& uri) const {
  // The page and the frames it makes itself; nothing else ever loads, so no
  // other content can reach the bridge.
  return uri == PAGE_URI || uri == "about:blank" || uri == "about:srcdoc";
}

gboolean GtkAppWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) {
  auto* w = static_cast<GtkAppWindow*>(self);
  // New-window actions are always refused. Decisions other than navigation, such as responses,
  // return FALSE and are left to WebKit's default.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && w->may_navigate(uri))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean GtkAppWindow::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self) {
  auto* w = static_cast<GtkAppWindow*>(self);
  // view_ is null once the window is destroyed, so a late message is refused as one from another
  // page would be.
  const gchar* uri = w->view_ ? webkit_web_view_get_uri(w->view_) : nullptr;
  if (!w->options_.bridge || !uri || std::string(uri) != PAGE_URI) {
    webkit_script_message_reply_return_error_message(reply, "the bridge answers the application's own page only");
    return TRUE;
  }
  const std::string operation = js_string_property(value, "op");
  const std::string args = js_string_property(value, "args");
  // The extra reference keeps the reply alive past this handler, until the posted task answers it
  // and drops the reference on the main thread.
  webkit_script_message_reply_ref(reply);
  std::shared_ptr<Bridge> bridge = w->options_.bridge;
  // Operations may wait on dialogs and files: never on this thread.
  std::thread([bridge, operation, args, reply] {
    // The reply text is built on the worker. post only queues the WebKit call for the main thread,
    // so the worker ends at once.
    auto text = std::make_shared<const std::string>(reply_text(bridge->call(operation, args)));
    post([text, reply] {
      // Each reply travels as an error message, answers included; the mark reply_text puts first
      // tells the page which it is.
      webkit_script_message_reply_return_error_message(reply, text->c_str());
      webkit_script_message_reply_unref(reply);
    });
  }).detach();
  return TRUE;
}

gboolean GtkAppWindow::on_print_paper(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                      gpointer self) {
  auto* w = static_cast<GtkAppWindow*>(self);
  const gchar* uri = w->view_ ? webkit_web_view_get_uri(w->view_) : nullptr;
  // Only a string from the page at PAGE_URI sets the paper. Anything else leaves the earlier paper
  // in place but is still answered.
  if (uri && std::string(uri) == PAGE_URI && jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    w->print_paper_ = text ? text : "";
    g_free(text);
  }
  // Answered as a failure is: no value of another JavaScript context travels back.
  webkit_script_message_reply_return_error_message(reply, "");
  return TRUE;
}

gboolean GtkAppWindow::on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
  auto* w = static_cast<GtkAppWindow*>(self);
  // The paper is the page's to choose; once used, it is forgotten, so a print
  // that did not say its paper is not given an older one.
  const std::string paper = std::move(w->print_paper_);
  // A moved-from string's contents are unspecified, so the clear makes sure the next print finds
  // it empty.
  w->print_paper_.clear();
  // set_up_print's result becomes the signal's return value.
  return set_up_print(operation, paper) ? TRUE : FALSE;
}

std::vector<std::string> GtkAppWindow::file_dialog(const FileDialogRequest& request) {
  return await_on_main<std::vector<std::string>>([this, request](std::function<void(std::vector<std::string>)> done) {
    // Throwing here, before any filter is made, lets await_on_main rethrow to the caller.
    GtkWindow* parent = gtk_window_or_throw();
    const bool save = request.kind == DialogKind::Save;
    std::vector<GtkFileFilter*> filters;
    try {
      for (const auto& text : request.filters) filters.push_back(make_file_filter(text));
    } catch (...) {
      // None of these filters reached a chooser, so each is sunk and released before the failure
      // goes on. If the second of three texts fails, the first is freed.
      for (GtkFileFilter* f : filters) g_object_unref(g_object_ref_sink(f));
      throw;
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        save ? "Save File" : "Open File", parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    for (GtkFileFilter* filter : filters) gtk_file_chooser_add_filter(chooser, filter);
    // Before the name: a save dialog proposes its name in the folder it shows.
    if (!request.folder.empty()) gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    if (save) {
      // With this set, saving over an existing file asks first.
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      gtk_file_chooser_set_current_name(chooser, request.suggested_name.c_str());
    }
    // A cancel, a close or a destruction without an answer all give an empty list.
    answer_once<std::vector<std::string>>(dialog, std::move(done), {}, [](GtkDialog* d, gint response) {
      std::vector<std::string> paths;
      if (response != GTK_RESPONSE_ACCEPT) return paths;
      // Each name is copied, then freed along with the list.
      GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
      for (GSList* n = names; n; n = n->next) {
        paths.emplace_back(static_cast<char*>(n->data));
        g_free(n->data);
      }
      g_slist_free(names);
      return paths;
    });
    // It is shown rather than run, so the answer arrives through the "response" signal while
    // await_on_main keeps the loop turning.
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show(dialog);
  });
}

bool GtkAppWindow::confirm(const std::string& title, const std::string& message, DefaultAnswer default_answer) {
  return await_on_main<bool>([this, title, message, default_answer](std::function<void(bool)> done) {
    GtkWindow* parent = gtk_window_or_throw();
    // With DESTROY_WITH_PARENT, the dialog goes if the window is destroyed first, and answer_once
    // then answers false.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    // The dialog gives the default button the focus as it shows, so Enter answers with it.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                    default_answer == DefaultAnswer::Yes ? GTK_RESPONSE_YES : GTK_RESPONSE_NO);
    answer_once<bool>(dialog, std::move(done), false,
                      [](GtkDialog*, gint response) { return response == GTK_RESPONSE_YES; });
    gtk_widget_show(dialog);
  });
}

void GtkAppWindow::set_title(const std::string& title) {
  // run_on_main waits, so the throw for a closed window reaches the caller.
  run_on_main([this, title] { gtk_window_set_title(gtk_window_or_throw(), title.c_str()); });
}

void GtkAppWindow::evaluate_js(const std::string& script) {
  run_on_main([this, script] {
    // Called only for its check: a closed window throws before view_, now null, is used.
    gtk_window_or_throw();
    // No callback is passed, so the result and any script error are dropped.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

// The core's work runs on the main thread, and the caller waits for it to finish.
void GtkAppWindow::dispatch_impl(std::function<void()> work) { run_on_main(std::move(work)); }

// Main thread.
bool GtkAppWindow::open_impl() const { return !gone_ && window_; }

// Main thread. gtk_widget_destroy raises no delete-event: the core has asked
// the closing handlers already.
void GtkAppWindow::close_impl() { gtk_widget_destroy(window_); }

}  // namespace sf9::logic::gtk
