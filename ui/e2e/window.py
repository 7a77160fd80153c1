"""The real application window under Xvfb, driven as a teacher drives it:
keys typed into the window and its dialogs, pictures of the screen. Used by
the page's end-to-end test, the help's screenshots and the benchmark."""
import argparse
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from e2e_checks import (exit_code, finish_run, is_splash_blue, lay_out_app, png_data_pixel,  # noqa: E402,F401
                        png_pixel, png_rows, press_until_gone, screen_picture, screen_settles,
                        wait_until)

APP = "~Parvela Automated SF9"
# Inside the window both at the size it opens with and at the tests' size.
CENTRE = (512, 420)
# Below the page's bar, to the bottom of the tests' 1024 x 640 screen.
BELOW_BAR = 120
# A point of the page beside where any of its messages shows: the page's
# light background, dimmed while a message covers the page.
CORNER = (24, 600)


def drawn_below_bar(png):
    """Whether a picture of the screen (sf9-xwin's 8-bit RGB PNG) shows more
    than one colour below the page's bar."""
    width, rows = png_rows(png)
    rows = [r[1:] for r in rows[BELOW_BAR:]]
    return any(r != rows[0][:3] * width for r in rows)


class Window:
    def __init__(self, out, xwin, tool, page, prefix):
        self.out, self.xwin, self.tool = out, xwin, tool
        self.root, self.env, self.app = lay_out_app(out, page, prefix)
        self.proc = None
        self.config_path = json.loads(self.run_tool(["paths"]))["config_path"]
        # The built-in art and the help lie beside the libraries too.
        for name in ("art", "help", "help.html"):
            source = os.path.join(out, name)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(self.app, name))
            elif os.path.exists(source):
                shutil.copy(source, self.app)

    def run_tool(self, arguments, stdin=None, timeout=60):
        return subprocess.run([self.tool] + arguments, env=self.env, input=stdin, capture_output=True,
                              text=True, check=True, timeout=timeout).stdout

    def write_config(self, config):
        os.makedirs(os.path.dirname(self.config_path), exist_ok=True)
        with open(self.config_path, "w", encoding="utf-8") as f:
            json.dump(config, f)

    def start(self, *args):
        self.log = open(os.path.join(self.root, "app-output.txt"), "a")
        # The print window's "Print to File" writes output.pdf in the working folder.
        self.proc = subprocess.Popen([os.path.join(self.app, "parvela-sf9")] + list(args), env=self.env,
                                     stdout=self.log, stderr=self.log, cwd=self.root)
        return self.proc

    def x(self, *args, timeout=60):
        return subprocess.run([self.xwin] + [str(a) for a in args], capture_output=True, text=True, timeout=timeout)

    def wait_title(self, title, seconds=30):
        return self.x("wait", title, int(seconds * 1000), timeout=seconds + 10).returncode == 0

    def titles(self):
        return self.x("titles").stdout.splitlines()

    def title(self):
        for t in self.titles():
            if "Parvela Automated SF9" in t:
                return t
        return None

    def resize(self, width=1024, height=640, title=APP):
        return self.x("resize", title, width, height).returncode == 0

    def keys(self, *chords, title=APP):
        return self.x("keys", title, *chords).returncode == 0

    def type(self, text, title=APP):
        return self.x("type", title, text).returncode == 0

    def shot(self, path):
        return self.x("shot", path).returncode == 0

    def picture(self):
        """The screen as the bytes of a picture, or None: equal bytes, equal screens."""
        return screen_picture(self.xwin, self.env, os.path.join(self.root, "settle.png"))

    def settle(self, before=None, seconds=30):
        """Waits until the screen has changed from `before` (a picture taken
        before the action; None takes any) and stays still: the settled
        picture, or None."""
        return screen_settles(self.picture, before, seconds=seconds)

    def settled_shot(self, path, seconds=30):
        """A picture of the screen at `path` once it stands still (a dialog that
        has just shown may still be drawing): whether it was taken."""
        self.settle(seconds=seconds)
        return self.shot(path)

    def press(self, *chords, title=APP, seconds=30):
        """Presses the key chords and waits until the window has shown their
        answer (see settle): the settled picture, or None where the keys
        changed nothing on the screen within `seconds`."""
        before = self.picture()
        self.keys(*chords, title=title)
        return self.settle(before, seconds)

    def pixel(self, x, y):
        """The RGB pixel at (x, y) of the screen, or None."""
        shot = os.path.join(self.root, "probe.png")
        if not self.shot(shot):
            return None
        return png_pixel(shot, x, y)

    def open(self, *args, while_starting=None):
        """Starts the application and waits for its page, at the size the
        tests and pictures use: None where the window never showed, else
        whether the page came. `while_starting`, when given, is called as soon
        as the process runs, before the wait. The page is what stands still with something
        drawn below its bar: the home, the section, or a message over either.
        Before it, the window's empty background and the page waiting for its
        start state are bare there, and the splash is brand blue and never
        still (its bar slides). However long each takes on a loaded machine,
        the wait looks at what stands, not at the moment it looks."""
        self.start(*args)
        if while_starting:
            while_starting()
        if not self.wait_title(APP, 120):
            return None
        self.resize(1024, 640)
        if wait_until(self._page_stands, 120, 0) is not None:
            return True
        self.shot(os.path.join(self.root, "no-page.png"))
        return False

    def _page_stands(self):
        still = screen_settles(self.picture, still=1.0, seconds=10)
        return still is not None and not is_splash_blue(png_data_pixel(still, *CENTRE)) and drawn_below_bar(still)

    def other_titles(self):
        """The titles of the application's windows other than the main one."""
        return [t for t in self.titles()
                if t and "Parvela Automated SF9" not in t and t not in ("parvela-sf9", "WebKitWebProcess")]

    def dialog_title(self, seconds=15):
        """The title of a dialog of the application: the print window has its
        own, a file dialog without one is named after the program."""
        def shown():
            if self.x("wait", "parvela-sf9", 100).returncode == 0:
                return "parvela-sf9"
            for t in self.other_titles():
                if self.x("wait", t, 100).returncode == 0:
                    return t
            return None
        return wait_until(shown, seconds, 0.2)

    def choose_file(self, path, seconds=60):
        """Answers the open or save dialog with a path, typed as a teacher
        types it. A loaded machine may still be taking the keys that came
        before the one that asks for the dialog: it is given `seconds` to show."""
        title = self.dialog_title(seconds)
        if not title:
            return False
        # Without a window manager the dialog may open partly off the screen.
        self.x("resize", title, 900, 560)
        # Keys wait in order for the dialog, but only once it stands drawn does
        # Ctrl+L reach its location entry.
        self.settle(seconds=seconds)
        self.keys("ctrl+l", title=title)
        self.settle(seconds=seconds)
        self.keys("ctrl+a", title=title)
        self.type(os.path.abspath(path), title=title)
        self.settle(seconds=seconds)
        # The first Return may only take the entry's completion.
        return press_until_gone(lambda *a: self.x(*a).returncode, title, proc=self.proc)

    def message_shown(self):
        """Whether one of the page's messages covers it."""
        rgb = self.pixel(*CORNER)
        return rgb is not None and sum(rgb) < 600

    def wait_message(self, shown=True, seconds=30):
        """Waits until a message of the page covers it (or, with shown=False,
        none does) and the screen stands still: whether it came to that."""
        if wait_until(lambda: self.message_shown() == shown, seconds) is None:
            return False
        return self.settle(seconds=seconds) is not None

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def close(self):
        """Closes the window as a teacher does, answering the exit question;
        the application's exit code."""
        for _ in range(6):
            self.x("close", APP)
            if self.wait_title("Exit Application", 5):
                break
        press_until_gone(lambda *arguments: self.x(*arguments).returncode, "Exit Application", proc=self.proc)
        return exit_code(self.proc)

    def finish(self):
        """Ends the test: 0 with its folder removed, or 1 with the failed
        checks counted and the application's output printed."""
        self.stop()
        return finish_run(self.root, logs=("app-output.txt",))


def bare_fonts(folder, packages, rules=()):
    """A fontconfig file of the test's own, in `folder`, that offers only the
    fonts of the Debian `packages` under the system's own rules (conf.d) and
    the fontconfig `rules` files given (in the order of their names among the
    system's): the fonts of a machine that has nothing beyond what our package
    depends on, however many more this one has. Answers (file, the PostScript
    names of those fonts)."""
    folders = set()
    for package in packages:
        listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True, check=True).stdout
        folders.update(os.path.dirname(f) for f in listed.splitlines()
                       if f.lower().endswith((".ttf", ".otf", ".ttc", ".pfb")))
    if not folders:
        raise SystemExit("no font files in %s" % ", ".join(packages))
    conf_d = os.path.join(folder, "fontconfig.d")
    os.makedirs(conf_d)
    system = "/etc/fonts/conf.d"
    for name in sorted(os.listdir(system)) if os.path.isdir(system) else []:
        if name.endswith(".conf"):
            os.symlink(os.path.join(system, name), os.path.join(conf_d, name))
    for path in rules:
        link = os.path.join(conf_d, os.path.basename(path))
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.abspath(path), link)
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n')
        for d in sorted(folders):
            f.write("  <dir>%s</dir>\n" % d)
        f.write("  <cachedir>%s</cachedir>\n" % os.path.join(folder, "fontconfig-cache"))
        f.write('  <include ignore_missing="yes">%s</include>\n</fontconfig>\n' % conf_d)
    env = dict(os.environ, FONTCONFIG_FILE=path)
    listed = subprocess.run(["fc-list", "--format", "%{file}\t%{postscriptname}\n"], env=env,
                            capture_output=True, text=True, check=True).stdout
    names, strays = set(), []
    for line in listed.splitlines():
        file, _, name = line.partition("\t")
        names.add(name)
        if os.path.dirname(file) not in folders:
            strays.append(file)
    if strays or not names:
        raise SystemExit("the font set is not bare: %r" % (strays or "no fonts"))
    return path, names


def page_test_window(prefix):
    """The window of a page test started with CTest's arguments (--out, --xwin, --tool, --page,
    and --fixtures and --shots where the test has them), and the folder its pictures go to."""
    parser = argparse.ArgumentParser()
    for name in ("--out", "--xwin", "--tool", "--page"):
        parser.add_argument(name, required=True)
    parser.add_argument("--fixtures")
    parser.add_argument("--shots")
    args = parser.parse_args()
    w = Window(args.out, args.xwin, args.tool, args.page, prefix)
    shots = args.shots or os.path.join(w.root, "shots")
    os.makedirs(shots, exist_ok=True)
    return args, w, shots
