#!/usr/bin/env python3
"""A teacher's file is never written over with less than it held, in the real
window under Xvfb, driven by keys: a section whose learners are a map opens
with a message naming them, and its first save asks first (Escape and Enter
leave the original's bytes as they were, Enter saving under a new name; only
"Replace the original" writes over it); a section of a newer version is
refused with its sentence and left as it was; a section in the older plain
form opens, and its first save asks for a name, offering the same name with
the native extension, and leaves the plain file as it was.

usage: keep_original_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                            --fixtures <register_import/testdata> [--shots <folder>]"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, press_until_gone, wait_until  # noqa: E402

PARTS_NOT_READ = "Parts of this file could not be read and are left out: the learners."
KEEP_QUESTION = "Keep the original file?"
NEWER = ("This section was saved by a newer version of Parvela SF9, which this version cannot read. "
         "Update the application on this computer to open it. The file was not changed.")
OLDER = "This section was saved in an older form."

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


def section(learners, version=1):
    return {"parvela_sf9": {"version": version},
            "section": {"form": "k10", "class": {"grade": "7", "section": "Rizal", "school_year": "2024-2025"},
                        "school": {"name": "San Isidro ES"}},
            "learners": learners, "next_id": 3}


LEARNERS = [{"id": "L1", "name": "SANTOS, Ana", "sex": "F", "grades": {"math": [85, 86, 87]}},
            {"id": "L2", "name": "CRUZ, Juan", "sex": "M", "grades": {}}]


def page_text(w):
    w.keys("ctrl+a", "ctrl+c")
    time.sleep(0.6)
    out = subprocess.run([sys.executable, "-c", CLIPBOARD], env=w.env, capture_output=True, text=True, timeout=30)
    return " ".join(out.stdout.split())


def shows(w, text, seconds=10):
    return wait_until(lambda: text in page_text(w), seconds, 0.5) is not None


def titled(w, name, seconds=30):
    return wait_until(lambda: (w.title() or "").startswith(name), seconds, 0.3) is not None


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_doc(w, path):
    """The kind and the document at `path`, or (None, {}) where the tool cannot read it."""
    try:
        kind, text = w.run_tool(["doc", "read", path]).split("\n", 1)
        return kind.strip(), json.loads(text)
    except (subprocess.CalledProcessError, ValueError):
        return None, {}


def write_native(w, path, doc):
    plain = path + ".json-text"
    with open(plain, "w", encoding="utf-8") as f:
        json.dump(doc, f)
    w.run_tool(["doc", "write", plain, path])
    os.remove(plain)


def main():
    args, w, shots = page_test_window("sf9-keep-original-e2e-")
    mapped = os.path.join(w.root, "Mapped.psf9")
    renamed = os.path.join(w.root, "Mapped - kept.psf9")
    newer = os.path.join(w.root, "Newer.psf9")
    legacy = os.path.join(w.root, "Old Rizal.parvela-sf9")
    legacy_saved = os.path.join(w.root, "Old Rizal.psf9")
    write_native(w, mapped, section({"L1": LEARNERS[0], "L2": LEARNERS[1]}))
    write_native(w, newer, section(LEARNERS, version=2))
    with open(legacy, "w", encoding="utf-8") as f:
        json.dump(section(LEARNERS), f)
    before = {p: read_bytes(p) for p in (mapped, newer, legacy)}
    w.write_config({"recent_files": [], "settings": {"welcomed": True, "paper": "a4"}})
    print("working in", w.root, flush=True)
    try:
        # Learners as a map: the message names them; Escape and Enter keep the original.
        if not check(w.open(mapped), "the window opens on the section given at start"):
            return w.finish()
        check(titled(w, "Mapped.psf9"), "the section opens (%r)" % w.title())
        check(shows(w, PARTS_NOT_READ), "the message names the learners as a part not read")
        w.shot(os.path.join(shots, "1-parts-not-read.png"))
        w.keys("Return")
        time.sleep(0.8)
        w.keys("ctrl+s")
        check(shows(w, KEEP_QUESTION), "the first save asks before writing over the file")
        w.shot(os.path.join(shots, "2-keep-question.png"))
        w.keys("Escape")
        time.sleep(1)
        check(w.dialog_title(2) is None, "Escape asks nothing more")
        check(read_bytes(mapped) == before[mapped], "after Escape the original's bytes are unchanged")
        w.keys("ctrl+s")
        check(shows(w, KEEP_QUESTION), "the save asks again")
        w.keys("Return")  # "Save under a new name"
        check(w.choose_file(renamed), "Enter leads to the save dialog, where a new name is given")
        check(titled(w, "Mapped - kept.psf9"), "the section is now the new file (%r)" % w.title())
        check(read_bytes(mapped) == before[mapped], "saved under a new name, the original's bytes are unchanged")
        check(read_doc(w, renamed)[1].get("learners") == [], "the new file holds what the page kept")

        # Only "Replace the original" writes over it.
        w.keys("ctrl+o")
        check(w.choose_file(mapped), "the original is chosen in the open dialog")
        check(titled(w, "Mapped.psf9"), "the original opens again (%r)" % w.title())
        check(shows(w, PARTS_NOT_READ), "with the same message")
        w.keys("Return")
        time.sleep(0.8)
        w.keys("ctrl+s")
        check(shows(w, KEEP_QUESTION), "its first save asks again")
        w.keys("shift+Tab", "Return")  # from "Save under a new name" to "Replace the original"
        check(wait_until(lambda: read_bytes(mapped) != before[mapped], 15) is not None,
              "the teacher's choice writes over the original")
        check(read_doc(w, mapped)[1].get("learners") == [], "with what the page kept")
        check(w.dialog_title(2) is None, "without a save dialog")

        # A newer version: refused with its sentence, the file untouched.
        w.keys("ctrl+o")
        check(w.choose_file(newer), "the newer section is chosen in the open dialog")
        check(shows(w, NEWER), "the newer section is refused with its sentence")
        w.shot(os.path.join(shots, "3-newer-refused.png"))
        w.keys("Return")
        time.sleep(0.8)
        check((w.title() or "").startswith("Mapped.psf9"), "the open section stays (%r)" % w.title())
        check(read_bytes(newer) == before[newer], "the newer section's bytes are unchanged")

        # The older plain form: its first save asks for a name, the same one with the native extension.
        w.keys("ctrl+o")
        check(w.choose_file(legacy), "the older plain section is chosen in the open dialog")
        check(titled(w, "Old Rizal.parvela-sf9"), "the older section opens (%r)" % w.title())
        check(shows(w, OLDER), "the page says it came in the older form")
        w.shot(os.path.join(shots, "4-older-form.png"))
        w.keys("Return")
        time.sleep(0.8)
        w.keys("ctrl+s")
        title = w.dialog_title(15)
        check(title is not None, "its first save asks for a name in the save dialog")
        if title:
            time.sleep(1)
            w.shot(os.path.join(shots, "5-older-save-dialog.png"))
            # The dialog opens in the working folder, beside the plain file here:
            # Enter takes the name it offers.
            press_until_gone(lambda *a: w.x(*a).returncode, title, proc=w.proc)
        check(wait_until(lambda: os.path.exists(legacy_saved), 15) is not None,
              "the name offered is the same with the native extension")
        kind, doc = read_doc(w, legacy_saved)
        check(kind == "native" and [l.get("name") for l in doc.get("learners", [])] == ["SANTOS, Ana", "CRUZ, Juan"],
              "saved in the new form with its learners (%s)" % kind)
        check(titled(w, "Old Rizal.psf9"), "the section is now the new file (%r)" % w.title())
        check(read_bytes(legacy) == before[legacy], "the plain file's bytes are unchanged")
        w.keys("ctrl+s")
        time.sleep(1.5)
        check(w.dialog_title(2) is None, "the next save writes the new file without asking")

        code = w.close()
        check(code == 0, "the window closes after its question (exit code %r)" % code)
    finally:
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
