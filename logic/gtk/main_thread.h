#pragma once
// The one way into GTK from another thread. GTK and WebKit are touched on the
// main thread only; a worker hands its call over and waits for it. The main
// thread never waits on a worker.
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace sf9::logic::gtk {

// Records the calling thread as GTK's main thread.
void set_main_thread();
bool on_main_thread();

// Queues `work` for the main loop (g_idle_add_full); returns at once.
void post(std::function<void()> work);

// Runs one turn of the main loop (the main thread waiting for a dialog).
void iterate_main_loop();

// Starts `start` on the main thread and waits until it (or a signal handler it
// set up) calls `done` with the result; a failure thrown by `start` is
// rethrown here. On the main thread itself the loop keeps turning meanwhile.
template <typename T>
T await_on_main(std::function<void(std::function<void(T)> done)> start) {
  if (on_main_thread()) {
    std::optional<T> result;
    start([&result](T value) { result = std::move(value); });
    while (!result) iterate_main_loop();
    return std::move(*result);
  }
  auto promise = std::make_shared<std::promise<T>>();
  auto future = promise->get_future();
  post([promise, start = std::move(start)] {
    try {
      start([promise](T value) { promise->set_value(std::move(value)); });
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return future.get();
}

// Runs `work` on the main thread and waits for it; rethrows its failure.
inline void run_on_main(std::function<void()> work) {
  await_on_main<bool>([work = std::move(work)](std::function<void(bool)> done) {
    work();
    done(true);
  });
}

}  // namespace sf9::logic::gtk
