"""What the window tests share: a named check that is printed and counted,
waiting for something to become true or for the screen to stand still, a private copy of the application,
reading what it wrote, a pixel of a screenshot, the colours a point of the
screen takes in order, and the end of a run (its files kept when a check
failed)."""
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_until(predicate, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def screen_picture(xwin, env, path):
    """The screen as the bytes of a picture that sf9-xwin (`xwin`) takes into
    `path`, or None: equal bytes, equal screens."""
    if subprocess.run([xwin, "shot", path], env=env, capture_output=True, timeout=60).returncode != 0:
        return None
    return read_bytes(path)


def screen_settles(picture, before=None, still=0.5, seconds=30, step=0.1):
    """Waits until the window has answered what was just done to it: the
    screen has shown something other than `before` (a picture taken just
    before; None takes any), then stays the same for `still` seconds and for
    three pictures in a row: on a loaded machine pictures come slower, and
    so does the window, so the still spell grows with the load. `picture`
    answers the screen as bytes (screen_picture). Answers the settled
    picture, or None once `seconds` have passed."""
    end = time.monotonic() + seconds
    changed, last, since, same = before is None, None, None, 0
    while time.monotonic() < end:
        now = picture()
        changed = changed or (now is not None and now != before)
        if now is None or not changed:
            pass
        elif now != last:
            last, since, same = now, time.monotonic(), 1
        else:
            same += 1
            if same >= 3 and time.monotonic() - since >= still:
                return now
        time.sleep(step)
    return None


def press_until_gone(xwin, title, key="Return", proc=None):
    """Presses `key` in the dialog `title` until the dialog is gone, or the
    application `proc` has ended. A key can be lost on a loaded machine, or
    only take an entry's completion; the dialog stays then, so a second press
    never reaches anything else. `xwin` runs sf9-xwin and answers its exit code."""
    for _ in range(4):
        # A dialog that has just shown gives its default button the focus a
        # moment later; this pause is that moment, and paces the presses again.
        time.sleep(0.5)
        xwin("key", title, key)
        if xwin("gone", title, "5000") == 0:
            return True
        if proc is not None and proc.poll() is not None:
            return True
    return False


def lay_out_app(out, page, prefix):
    """A private copy of the built application whose page is `page`, with its
    own HOME and LOCALAPPDATA: (root folder, environment, application folder)."""
    root = tempfile.mkdtemp(prefix=prefix)
    env = dict(os.environ, HOME=root, LOCALAPPDATA=root, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
    app = os.path.join(root, "app")
    os.mkdir(app)
    for name in os.listdir(out):
        if name == "parvela-sf9" or name.endswith(".so"):
            shutil.copy2(os.path.join(out, name), app)
    shutil.copy(page, os.path.join(app, "ui2.production.html"))
    steady_caret(os.path.join(root, ".config"))
    return root, env, app


def steady_caret(config_home):
    """GTK's settings under `config_home` (the XDG config folder of a test's
    own HOME) with a caret that does not blink: a blinking one keeps the
    screen from ever standing still, which is how a test sees that the window
    has answered a key."""
    gtk = os.path.join(config_home, "gtk-3.0")
    os.makedirs(gtk, exist_ok=True)
    with open(os.path.join(gtk, "settings.ini"), "w", encoding="utf-8") as f:
        f.write("[Settings]\ngtk-cursor-blink=false\n")


def read_text(path):
    """The file's text, or None where it cannot be read."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return None


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_settings(config_path):
    """The "settings" of the application's configuration file ({} where it
    is missing or not JSON yet)."""
    try:
        return json.loads(read_text(config_path) or "{}").get("settings", {})
    except ValueError:
        return {}


def exit_code(proc, seconds=30):
    """The process's exit code, or None (and the process killed) where it
    has not ended within `seconds`."""
    try:
        return proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        proc.kill()
        return None


def png_pixel(path, x, y):
    """The RGB pixel at (x, y) of a PNG file that sf9-xwin wrote."""
    return png_data_pixel(read_bytes(path), x, y)


def png_rows(data):
    """(width, the rows) of a PNG's bytes as sf9-xwin writes them (8-bit
    RGB, filter 0 on every row): each row its filter byte, then R, G, B of
    each pixel."""
    width = struct.unpack(">I", data[16:20])[0]
    pos, idat = 8, b""
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        if data[pos + 4:pos + 8] == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 3 * width
    return width, [raw[at:at + stride] for at in range(0, len(raw), stride)]


def png_data_pixel(data, x, y):
    """The RGB pixel at (x, y) of a PNG's bytes as sf9-xwin writes them."""
    row = png_rows(data)[1][y]
    return tuple(row[1 + 3 * x:1 + 3 * x + 3])


def is_splash_blue(rgb):
    return rgb is not None and rgb[2] > 120 and rgb[0] < 90 and rgb[1] < 130


class Colours:
    """Every colour that one point of the screen takes, in the order they
    came, watched by sf9-xwin from before the window opens. A test checks
    what was painted first and what came after it, however long each paint
    takes on a loaded machine; its time-outs only end a run that never gets
    there."""

    def __init__(self, xwin, env, x, y, seconds=600):
        self.seen = []
        self._proc = subprocess.Popen([xwin, "colours", str(x), str(y), str(int(seconds * 1000))], env=env,
                                      stdout=subprocess.PIPE, text=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self._proc.stdout:
            parts = line.split()
            if len(parts) == 3:
                self.seen.append(tuple(int(v) for v in parts))

    def first(self, accept, seconds=120, after=0):
        """(position, colour) of the first colour from position `after` on
        that `accept` takes, waiting at most `seconds` for it; None if none came."""
        def found():
            for i, c in enumerate(self.seen[after:], after):
                if accept(c):
                    return i, c
            return None
        return wait_until(found, seconds, 0.05)

    def stop(self):
        if self._proc.poll() is None:
            self._proc.kill()
        self._proc.wait()
        self._reader.join(5)


def pdf_pages(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return None


def finish_run(root, proc=None, logs=("stdout.txt", "stderr.txt")):
    """Ends the run: 0 with `root` removed, or 1 with the failed checks
    counted, the application's `logs` (in `root`) printed and `root` kept."""
    if proc is not None and proc.poll() is None:
        proc.kill()
    if failures:
        print("%d check(s) failed; files kept in %s" % (len(failures), root))
        for name in logs:
            print("---", name, "---")
            print(read_text(os.path.join(root, name)))
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return 0
