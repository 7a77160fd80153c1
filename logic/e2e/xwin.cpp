// sf9-xwin: a tiny X client for the window's end-to-end test. It does what a
// teacher does to the window: looks for it by title, asks it to close (the
// window manager's WM_DELETE_WINDOW), presses a key in it, and takes a
// picture of the screen.
//   sf9-xwin titles
//   sf9-xwin wait <title> <timeout-ms>      exits 0 once a window has the title
//   sf9-xwin gone <title> <timeout-ms>      exits 0 once no window has it
//   sf9-xwin close <title>
//   sf9-xwin key <title> <keysym>           e.g. Return, Escape
//   sf9-xwin type <title> <text>            printable ASCII, e.g. a path
//   sf9-xwin shot <out.png>
//   sf9-xwin colours <x> <y> <timeout-ms>   each colour the screen's point takes, in
//                                           order, one "r g b" line per change
//   sf9-xwin resize <title> <width> <height>
//   sf9-xwin keys <title> <chord>...        e.g. ctrl+s alt+Down Tab Return
// A title that begins with "~" matches every title that holds the rest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string window_title(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  count = 0;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    std::string title(name);
    XFree(name);
    return title;
  }
  return {};
}

void walk(Display* d, Window w, const std::function<void(Window)>& visit) {
  visit(w);
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; ++i) walk(d, children[i], visit);
  if (children) XFree(children);
}

bool title_matches(const std::string& title, const std::string& wanted) {
  if (!wanted.empty() && wanted[0] == '~') return title.find(wanted.substr(1)) != std::string::npos;
  return title == wanted;
}

std::vector<Window> find(Display* d, const std::string& title) {
  std::vector<Window> found;
  walk(d, DefaultRootWindow(d), [&](Window w) {
    XWindowAttributes a;
    if (title_matches(window_title(d, w), title) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
      found.push_back(w);
  });
  return found;
}

bool wait_for(Display* d, const std::string& title, long timeout_ms, bool present) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (find(d, title).empty() != present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int close_window(Display* d, const std::string& title) {
  const auto found = find(d, title);
  if (found.empty()) return 1;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = found.front();
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, found.front(), False, NoEventMask, &e);
  XFlush(d);
  return 0;
}

// Without a window manager the focus is ours to give; waits until the server
// says the window has it.
bool focus_window(Display* d, const std::string& title) {
  const auto found = find(d, title);
  if (found.empty()) return false;
  XRaiseWindow(d, found.front());
  for (int i = 0; i < 40; ++i) {
    XSetInputFocus(d, found.front(), RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    Window focus;
    int revert;
    XGetInputFocus(d, &focus, &revert);
    if (focus == found.front()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return true;
}

// One key stroke, with Shift held when the keysym is the key's second level.
void stroke(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
  XFlush(d);
}

int press_key(Display* d, const std::string& title, const std::string& keysym) {
  const KeySym sym = XStringToKeysym(keysym.c_str());
  if (sym == NoSymbol) return 2;
  if (!focus_window(d, title)) return 1;
  // A loaded machine can stall the server between press and release long
  // enough for a repeat; a stray repeat would answer the next dialog too.
  XAutoRepeatOff(d);
  stroke(d, sym);
  return 0;
}

// Types printable ASCII text; its keysyms are the characters' own codes.
int type_text(Display* d, const std::string& title, const std::string& text) {
  if (!focus_window(d, title)) return 1;
  XAutoRepeatOff(d);
  for (const char c : text) {
    stroke(d, static_cast<KeySym>(static_cast<unsigned char>(c)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// "ctrl+shift+s" -> the modifiers and the key.
bool chord(const std::string& text, std::vector<KeySym>& modifiers, KeySym& sym) {
  std::string rest = text;
  for (;;) {
    const auto plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (mod == "ctrl") modifiers.push_back(XK_Control_L);
    else if (mod == "shift") modifiers.push_back(XK_Shift_L);
    else if (mod == "alt") modifiers.push_back(XK_Alt_L);
    else return false;
    rest = rest.substr(plus + 1);
  }
  sym = XStringToKeysym(rest.c_str());
  return sym != NoSymbol;
}

// Key chords one after the other, each with its modifiers held.
int press_chords(Display* d, const std::string& title, const std::vector<std::string>& chords) {
  if (!focus_window(d, title)) return 1;
  XAutoRepeatOff(d);
  for (const auto& c : chords) {
    std::vector<KeySym> modifiers;
    KeySym sym;
    if (!chord(c, modifiers, sym)) return 2;
    for (KeySym m : modifiers) XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
      XTestFakeKeyEvent(d, XKeysymToKeycode(d, *m), False, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return 0;
}

// Without a window manager a window may open partly off the screen.
int resize(Display* d, const std::string& title, unsigned width, unsigned height) {
  const auto found = find(d, title);
  if (found.empty()) return 1;
  XMoveResizeWindow(d, found.front(), 0, 0, width, height);
  XSync(d, False);
  return 0;
}

void png_chunk(std::string& out, const char* kind, const std::string& data) {
  auto be32 = [&out](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
  };
  be32(static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(kind, 4) + data;
  out += body;
  be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

int screenshot(Display* d, const std::string& path) {
  XWindowAttributes a;
  XGetWindowAttributes(d, DefaultRootWindow(d), &a);
  XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return 1;
  std::string raw;
  for (int y = 0; y < a.height; ++y) {
    raw += '\0';
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
    }
  }
  XDestroyImage(image);
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(size);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  for (std::uint32_t v : {static_cast<std::uint32_t>(a.width), static_cast<std::uint32_t>(a.height)})
    for (int s = 24; s >= 0; s -= 8) header += static_cast<char>((v >> s) & 0xFF);
  header += std::string("\x08\x02\x00\x00\x00", 5);
  png_chunk(png, "IHDR", header);
  png_chunk(png, "IDAT", packed);
  png_chunk(png, "IEND", "");
  std::ofstream(path, std::ios::binary) << png;
  return 0;
}

// A point of the screen read every few milliseconds: a test sees every
// colour that stays for longer than that, in the order they came, however
// slow a full screenshot is on a loaded machine.
int watch_colours(Display* d, int x, int y, long timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  long last = -1;
  while (std::chrono::steady_clock::now() < end) {
    if (XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap)) {
      const long p = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
      XDestroyImage(image);
      if (p != last) {
        std::printf("%ld %ld %ld\n", (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        if (std::fflush(stdout) != 0) return 1;  // the reader is gone
        last = p;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

}  // namespace

// Windows come and go while the tree is walked: a window that vanished
// between two requests is simply not there.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  XSetErrorHandler(ignore_errors);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "sf9-xwin: no display\n");
    return 3;
  }
  if (args.size() == 1 && args[0] == "titles") {
    walk(d, DefaultRootWindow(d), [&](Window w) {
      const std::string t = window_title(d, w);
      if (!t.empty()) std::printf("%s\n", t.c_str());
    });
    return 0;
  }
  if (args.size() == 3 && args[0] == "wait") return wait_for(d, args[1], std::stol(args[2]), true) ? 0 : 1;
  if (args.size() == 3 && args[0] == "gone") return wait_for(d, args[1], std::stol(args[2]), false) ? 0 : 1;
  if (args.size() == 2 && args[0] == "close") return close_window(d, args[1]);
  if (args.size() == 3 && args[0] == "key") return press_key(d, args[1], args[2]);
  if (args.size() == 3 && args[0] == "type") return type_text(d, args[1], args[2]);
  if (args.size() == 2 && args[0] == "shot") return screenshot(d, args[1]);
  if (args.size() == 4 && args[0] == "colours")
    return watch_colours(d, std::stoi(args[1]), std::stoi(args[2]), std::stol(args[3]));
  if (args.size() == 4 && args[0] == "resize") return resize(d, args[1], std::stoul(args[2]), std::stoul(args[3]));
  if (args.size() >= 3 && args[0] == "keys") return press_chords(d, args[1], {args.begin() + 2, args.end()});
  std::fprintf(stderr, "usage: sf9-xwin titles | wait|gone <title> <ms> | close <title> | key <title> <keysym> |"
                       " type <title> <text> | shot <png> | colours <x> <y> <ms> | resize <title> <w> <h> | keys <title> <chord>...\n");
  return 2;
}
