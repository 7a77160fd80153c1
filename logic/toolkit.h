#pragma once
// The web-view window toolkit as the application core and the updater see it:
// one window with a page and a bridge, its events, dialogs and event loop.
// The GTK backend (logic/gtk/) and the fake (fake_toolkit.h) implement it; no
// other file of the core knows which one runs.
//
// Threads: the backend runs its event loop on the thread that calls run().
// Bridge calls reach Bridge::call on worker threads. Every Window method may be
// called from any thread; a backend hands the work to its own thread and blocks
// the caller until it is done (a dialog until the teacher answers).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/json.h"

namespace sf9::logic {

// The answer of one bridge call: the JSON text of the operation's answer, or
// the failure's text (the page's Promise rejects with it).
struct BridgeReply {
  bool ok = false;
  std::string text;
};

// What the page calls. Implemented over Api by ApiBridge (bridge.h).
class Bridge {
 public:
  virtual ~Bridge() = default;
  // Runs one operation on the calling thread; `args_json` is a JSON array.
  virtual BridgeReply call(const std::string& operation, const std::string& args_json) = 0;
  // The operation names the page-side object offers, one method each.
  virtual std::vector<std::string> operations() const = 0;
};

struct WindowOptions {
  std::string title;
  std::string html;  // initial content, given as HTML text
  std::shared_ptr<Bridge> bridge;
  int width = 1200;
  int height = 900;
  bool resizable = true;
};

struct EventLoopOptions {
  bool debug = false;         // developer tools in the web view
  bool private_mode = false;  // when off, web storage persists in storage_path
  std::string storage_path;
};

enum class DialogKind { Open, Save };

// The answer a confirmation gives when the teacher just presses Enter.
enum class DefaultAnswer { Yes, No };

struct FileDialogRequest {
  DialogKind kind = DialogKind::Open;
  // Filter texts such as "All files (*.*)", checked through parse_file_type().
  std::vector<std::string> filters;
  // Save only: the proposed file name.
  std::string suggested_name;
  // The folder the dialog starts in; empty leaves it to the toolkit.
  std::string folder;
};

class Window {
 public:
  virtual ~Window() = default;

  // Raised before the window closes, for the teacher's close and for destroy()
  // alike; any handler answering false cancels the close.
  virtual void on_closing(std::function<bool()> handler) = 0;
  // Raised each time a page has loaded in the window.
  virtual void on_loaded(std::function<void()> handler) = 0;

  // The chosen paths (one for a save); empty when cancelled.
  virtual std::vector<std::string> file_dialog(const FileDialogRequest& request) = 0;
  // True or false once the teacher answers; throws when it cannot be shown.
  // Enter gives `default_answer`; Escape and closing the dialog give false.
  virtual bool confirm(const std::string& title, const std::string& message,
                       DefaultAnswer default_answer = DefaultAnswer::Yes) = 0;
  // Throws when the window is gone.
  virtual void set_title(const std::string& title) = 0;
  // Runs a script in the page; its result is not used.
  virtual void evaluate_js(const std::string& script) = 0;
  // Closes the window through its closing event.
  virtual void destroy() = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  virtual std::shared_ptr<Window> create_window(const WindowOptions& options) = 0;
  // The open windows; the first is the application window.
  virtual std::vector<std::shared_ptr<Window>> windows() = 0;
  // An error-styled message box with one button; usable before any window
  // exists; blocks until dismissed.
  virtual void show_error_box(const std::string& title, const std::string& message) = 0;
  // Runs the event loop until every window is gone.
  virtual void run(const EventLoopOptions& options) = 0;
};

// The toolkit of this build (GTK where it was found); throws when it cannot
// start, for example without a display.
std::unique_ptr<Toolkit> make_native_toolkit();

}  // namespace sf9::logic
