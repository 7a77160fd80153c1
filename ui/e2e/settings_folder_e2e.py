#!/usr/bin/env python3
"""A plain file where the settings folder should be, in the real window under
Xvfb: the application starts, shows its page and tells the teacher once, in
a message over the page, that the settings cannot be kept; the message goes
with Enter and does not come back; the file is left as it was.

usage: settings_folder_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                              [--shots <folder>]"""
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import CORNER, page_test_window  # noqa: E402
from e2e_checks import check, png_pixel  # noqa: E402


def brightness(rgb):
    return sum(rgb) if rgb else None


def main():
    _, w, shots = page_test_window("sf9-settings-folder-e2e-")
    print("working in", w.root, flush=True)
    folder = os.path.dirname(w.config_path)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    with open(folder, "w", encoding="utf-8") as f:
        f.write("a file in the settings folder's place")
    try:
        opened = w.open()
        if not check(opened and w.proc.poll() is None,
                     "the window opens with a file in the settings folder's place (%r, %r)" % (opened, w.proc.poll())):
            return w.finish()
        shown = w.wait_message()
        shot = os.path.join(shots, "1-settings-message.png")
        w.shot(shot)
        dimmed = brightness(png_pixel(shot, *CORNER))
        w.keys("Return")  # the message's one button
        gone = w.wait_message(False)
        shot = os.path.join(shots, "2-page-after-message.png")
        w.shot(shot)
        plain = brightness(png_pixel(shot, *CORNER))
        check(shown and gone and None not in (dimmed, plain) and plain > 600 and dimmed < plain * 0.8,
              "a message covers the page at the start and goes with Enter (%r, then %r)" % (dimmed, plain))
        # Nothing to wait for: the check is that the message does not come
        # back, so the page is given the time a second telling would take.
        time.sleep(3)
        shot = os.path.join(shots, "3-page-later.png")
        w.shot(shot)
        later = brightness(png_pixel(shot, *CORNER))
        check(later is not None and later > 600, "the message is told once (%r)" % later)
        check(w.proc.poll() is None and w.title() is not None, "the window stays open")
        with open(folder, encoding="utf-8") as f:
            check(f.read() == "a file in the settings folder's place", "the file in the folder's place is untouched")
    finally:
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
