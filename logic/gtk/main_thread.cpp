#include "logic/gtk/main_thread.h"

#include <gtk/gtk.h>

#include <atomic>
#include <thread>

namespace sf9::logic::gtk {
namespace {

std::thread::id& main_thread_id() {
  static std::thread::id id;
  return id;
}

gboolean run_once(gpointer data) {
  try {
    (*static_cast<std::function<void()>*>(data))();
  } catch (...) {
    // Nothing may unwind through GLib; callers that need the failure use await_on_main.
  }
  return G_SOURCE_REMOVE;
}

void drop(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void set_main_thread() { main_thread_id() = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == main_thread_id(); }

void post(std::function<void()> work) {
  // Always queued, never run inline: before the loop runs, an invoke from a
  // worker could otherwise take the main context and run GTK on the worker.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(work)), drop);
}

void iterate_main_loop() { gtk_main_iteration_do(TRUE); }

}  // namespace sf9::logic::gtk
