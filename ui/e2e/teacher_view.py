"""What a teacher sees of the real window and its files, for the window tests
that open and save sections: the page's text as it could be copied, the
window's title, and section files written and read through sf9-tool."""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from e2e_checks import wait_until  # noqa: E402

# The page's refusal of a section of a newer version, as the teacher reads it:
# written out here rather than taken from the page, so that a changed
# sentence fails a window test.
NEWER = ("This section was saved by a newer version of Parvela SF9, which this version cannot read. "
         "Update the application on this computer to open it. The file was not changed.")

# The page's text as the teacher could copy it: select all, copy, and read
# the clipboard as another program of the same display, through the GTK 3
# library the window itself runs on.
CLIPBOARD = """
import ctypes, sys
gtk = ctypes.CDLL("libgtk-3.so.0")
gdk = ctypes.CDLL("libgdk-3.so.0")
glib = ctypes.CDLL("libglib-2.0.so.0")
gtk.gtk_init_check.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
gdk.gdk_atom_intern.restype = ctypes.c_void_p
gdk.gdk_atom_intern.argtypes = [ctypes.c_char_p, ctypes.c_int]
gtk.gtk_clipboard_get.restype = ctypes.c_void_p
gtk.gtk_clipboard_get.argtypes = [ctypes.c_void_p]
gtk.gtk_clipboard_wait_for_text.restype = ctypes.c_void_p
gtk.gtk_clipboard_wait_for_text.argtypes = [ctypes.c_void_p]
if not gtk.gtk_init_check(None, None):
    sys.exit("no display")
text = gtk.gtk_clipboard_wait_for_text(gtk.gtk_clipboard_get(gdk.gdk_atom_intern(b"CLIPBOARD", 0)))
if text:
    sys.stdout.write(ctypes.string_at(text).decode("utf-8", "replace"))
    glib.g_free(ctypes.c_void_p(text))
"""


def page_text(w):
    """The page's text as copied now; callers poll it (shows), since the copy
    reaches the clipboard a moment after the keys."""
    w.keys("ctrl+a", "ctrl+c")
    out = subprocess.run([sys.executable, "-c", CLIPBOARD], env=w.env, capture_output=True, text=True, timeout=30)
    return " ".join(out.stdout.split())


def shows(w, text, seconds=10):
    return wait_until(lambda: text in page_text(w), seconds, 0.5) is not None


def titled(w, name, seconds=30):
    return wait_until(lambda: (w.title() or "").startswith(name), seconds, 0.3) is not None


def read_doc(w, path):
    """The kind and the document at `path`, or (None, {}) where the tool cannot
    read it. A section near the size bound takes a while to read on a loaded
    machine."""
    try:
        kind, text = w.run_tool(["doc", "read", path], timeout=120).split("\n", 1)
        return kind.strip(), json.loads(text)
    except (subprocess.CalledProcessError, ValueError):
        return None, {}


def write_native(w, path, doc):
    plain = path + ".json-text"
    with open(plain, "w", encoding="utf-8") as f:
        json.dump(doc, f)
    w.run_tool(["doc", "write", plain, path])
    os.remove(plain)


def section(learners, version=1, areas=None):
    s = {"form": "k10", "class": {"grade": "7", "section": "Rizal", "school_year": "2024-2025"},
         "school": {"name": "San Isidro ES"}}
    if areas is not None:
        s["areas"] = areas
    return {"parvela_sf9": {"version": version}, "section": s, "learners": learners, "next_id": 3}


LEARNERS = [{"id": "L1", "name": "SANTOS, Ana", "sex": "F", "grades": {"math": [85, 86, 87]}},
            {"id": "L2", "name": "CRUZ, Juan", "sex": "M", "grades": {}}]


def lock_pid(path):
    """The process id that the lock file beside `path` names, or None."""
    try:
        with open(path + ".lock", encoding="utf-8") as f:
            return json.load(f).get("pid")
    except (OSError, ValueError, AttributeError):
        return None


def recent_files(w):
    """The recent list of the window's settings file."""
    try:
        with open(w.config_path, encoding="utf-8") as f:
            return json.load(f).get("recent_files", [])
    except (OSError, ValueError, AttributeError):
        return []
