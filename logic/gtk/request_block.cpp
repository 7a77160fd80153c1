// Nothing the web view shows may reach the network. The page never needs it
// (the updater has its own client), and a document shared by someone else
// must not make the teacher's machine call out when its cards are shown or
// printed, whatever its rich text or styles name. The rules hold for any
// page: every request is blocked but the page's own address, data: URIs and
// the about: frames a page makes itself, which are never fetched.
#include <glib/gstdio.h>

#include <stdexcept>
#include <string>

#include "logic/gtk/gtk_toolkit.h"

namespace sf9::logic::gtk {
namespace {

std::string regex_quoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string rules() {
  std::string page_rule = "^" + regex_quoted(PAGE_URI) + "$";
  std::string json_page;
  for (char c : page_rule) {
    if (c == '\\' || c == '"') json_page += '\\';
    json_page += c;
  }
  return R"([
  {"trigger": {"url-filter": ".*"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^data:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^about:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": ")" + json_page + R"("}, "action": {"type": "ignore-previous-rules"}}
])";
}

struct Compiling {
  bool done = false;
  WebKitUserContentFilter* filter = nullptr;
  std::string failure;
};

void remove_tree(const std::string& path) {
  if (GDir* dir = g_dir_open(path.c_str(), 0, nullptr)) {
    while (const gchar* name = g_dir_read_name(dir)) {
      gchar* child = g_build_filename(path.c_str(), name, nullptr);
      if (g_file_test(child, G_FILE_TEST_IS_DIR))
        remove_tree(child);
      else
        g_unlink(child);
      g_free(child);
    }
    g_dir_close(dir);
  }
  g_rmdir(path.c_str());
}

WebKitUserContentFilter* compile() {
  GError* error = nullptr;
  gchar* dir = g_dir_make_tmp("sf9-requests-XXXXXX", &error);
  if (!dir) {
    const std::string failure = error ? error->message : "no temporary folder";
    g_clear_error(&error);
    throw std::runtime_error("the web view's request block cannot be built: " + failure);
  }
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(dir);
  const std::string source = rules();
  GBytes* bytes = g_bytes_new(source.data(), source.size());
  Compiling compiling;
  webkit_user_content_filter_store_save(
      store, "sf9-no-network", bytes, nullptr,
      [](GObject* object, GAsyncResult* result, gpointer data) {
        auto* c = static_cast<Compiling*>(data);
        GError* e = nullptr;
        c->filter =
            webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(object), result, &e);
        if (e) c->failure = e->message;
        g_clear_error(&e);
        c->done = true;
      },
      &compiling);
  // Main thread, before the window shows: nothing else may load meanwhile.
  while (!compiling.done) g_main_context_iteration(nullptr, TRUE);
  g_bytes_unref(bytes);
  g_object_unref(store);
  // The compiled rules are held in memory now; their files are not needed.
  remove_tree(dir);
  g_free(dir);
  if (!compiling.filter) throw std::runtime_error("the web view's request block cannot be built: " + compiling.failure);
  return compiling.filter;
}

}  // namespace

WebKitUserContentFilter* request_block() {
  static WebKitUserContentFilter* const filter = compile();  // kept for the process
  return filter;
}

}  // namespace sf9::logic::gtk
