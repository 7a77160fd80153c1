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
from window import APP, page_test_window  # noqa: E402
from e2e_checks import Colours, check, is_splash_blue, png_pixel, wait_until  # noqa: E402

# A point of the page beside where any message shows: the page's light
# background, dimmed while a message covers the page.
CORNER = (24, 600)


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
    # Every colour the corner takes, from before the window opens: the page is
    # up once a colour has followed the splash's blue there.
    corner = Colours(w.xwin, w.env, *CORNER)
    try:
        w.start()
        # A start that fails ends the process: no need to wait for a window then.
        up = wait_until(lambda: w.proc.poll() is not None or w.wait_title(APP, 1), 120, 0)
        if not check(up and w.proc.poll() is None, "the window opens with a file in the settings folder's place (%r)"
                     % w.proc.poll()):
            return w.finish()
        w.resize(1024, 640)

        def page_shown():
            seen = list(corner.seen)
            blue = [i for i, c in enumerate(seen) if is_splash_blue(c)]
            return bool(blue) and blue[-1] < len(seen) - 1
        check(wait_until(page_shown, 120, 0.1) is not None, "the page replaces the splash")
        corner.stop()
        time.sleep(2)
        shot = os.path.join(shots, "1-settings-message.png")
        w.shot(shot)
        dimmed = brightness(png_pixel(shot, *CORNER))
        w.keys("Return")  # the message's one button
        time.sleep(1.5)
        shot = os.path.join(shots, "2-page-after-message.png")
        w.shot(shot)
        plain = brightness(png_pixel(shot, *CORNER))
        check(dimmed is not None and plain is not None and plain > 600 and dimmed < plain * 0.8,
              "a message covers the page at the start and goes with Enter (%r, then %r)" % (dimmed, plain))
        time.sleep(3)
        shot = os.path.join(shots, "3-page-later.png")
        w.shot(shot)
        later = brightness(png_pixel(shot, *CORNER))
        check(later is not None and later > 600, "the message is told once (%r)" % later)
        check(w.proc.poll() is None and w.title() is not None, "the window stays open")
        with open(folder, encoding="utf-8") as f:
            check(f.read() == "a file in the settings folder's place", "the file in the folder's place is untouched")
    finally:
        corner.stop()
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
