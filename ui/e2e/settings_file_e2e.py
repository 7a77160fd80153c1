#!/usr/bin/env python3
"""Settings files that cannot all be read, in the real window under Xvfb.

One whose recent list is a number and that begins with a byte-order mark:
the start document opens, the teacher's paper and settings stay, and nothing
is said. One that holds a list: the start document opens, the file is kept
aside as "config.json.unreadable" byte for byte, and a message over the page
names where it went, once; the next start says nothing.

usage: settings_file_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                            [--shots <folder>]"""
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, read_bytes, wait_until  # noqa: E402
from teacher_view import LEARNERS, recent_files, section, titled, write_native  # noqa: E402


def settings(w):
    try:
        with open(w.config_path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def opens_on(w, klass, what):
    """Starts the window on class.psf9: whether it shows the section and heads the recent files."""
    if not check(w.open(klass), "the window opens (%s)" % what):
        return False
    check(titled(w, "class.psf9"), "the window shows class.psf9 (%s: %r)" % (what, w.title()))
    check(wait_until(lambda: recent_files(w)[:1] == [klass], 30) is not None,
          "class.psf9 heads the recent files (%s: %r)" % (what, recent_files(w)))
    return True


def main():
    _, w, shots = page_test_window("sf9-settings-file-e2e-")
    print("working in", w.root, flush=True)
    klass = os.path.join(w.root, "class.psf9")
    write_native(w, klass, section(LEARNERS))
    kept = w.config_path + ".unreadable"
    try:
        # A recent list that is a number, behind a byte-order mark.
        write_bytes(w.config_path, b'\xef\xbb\xbf{"recent_files": 5, "other": "kept",'
                                   b' "settings": {"welcomed": true, "paper": "legal"}}')
        if opens_on(w, klass, "a recent list that is a number"):
            w.settled_shot(os.path.join(shots, "1-bad-recent-list.png"))
            check(not w.message_shown(), "nothing is said of a bad entry")
            now = settings(w) or {}
            check(now.get("settings") == {"welcomed": True, "paper": "legal"} and now.get("other") == "kept",
                  "the paper and the other settings stay (%r)" % now)
            check(not os.path.exists(kept), "a readable file is not kept aside")
        w.stop()

        # A file that holds a list: kept aside, and the teacher told where.
        listed = b'[{"paper": "legal"}]'
        write_bytes(w.config_path, listed)
        if opens_on(w, klass, "a file that holds a list"):
            shown = w.wait_message()
            w.shot(os.path.join(shots, "2-kept-aside-message.png"))
            check(shown, "a message over the page tells where the file went")
            check(read_bytes(kept) == listed, "the file is kept as config.json.unreadable, byte for byte")
            w.keys("Return")
            check(w.wait_message(False), "the message goes with Enter")
            time.sleep(3)
            check(not w.message_shown(), "the message is told once")
        w.stop()

        if opens_on(w, klass, "the next start"):
            w.settled_shot(os.path.join(shots, "3-next-start.png"))
            check(not w.message_shown(), "the next start says nothing")
            check(read_bytes(kept) == listed and not os.path.exists(kept + "-2"), "the kept file stays as it was")
    finally:
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
