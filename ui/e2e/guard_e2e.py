#!/usr/bin/env python3
"""What keeps the teacher's work and the cards right, in the real window under
Xvfb, driven by keys: a register whose LRNs collide (one cut from 14 digits
to another learner's 12) and one short LRN, marked in red on the Learners tab;
a grade of 150 typed into a new section; closing the window with the section
unsaved and pressing Enter keeps the window and the work; printing names the
colliding LRN before any print window opens, and Enter goes to it on the
Learners tab, where typing replaces it; exporting then names the refused grade
and, after it, the short LRN, each reached by Enter and replaced; with no LRN
left wrong, nothing is marked; after saving, the plain exit question, whose
Enter exits with code 0 and releases every lock.

usage: guard_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                    --fixtures <register_import/testdata> [--shots <folder>]"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, exit_code, png_rows, press_until_gone, read_bytes, wait_until  # noqa: E402
from teacher_view import read_doc  # noqa: E402

EXIT = "Exit Application"


def ask_to_close(w):
    """Closes the window as the teacher does; True once the exit question shows."""
    for _ in range(6):
        w.x("close", "~Parvela Automated SF9")
        if w.wait_title(EXIT, 5):
            return True
    return False


def red_pixels(w, path):
    """How many pixels of a picture of the screen are the page's red of a
    refused entry (#b42318, bold text), or None without a picture."""
    if not w.shot(path):
        return None
    _, rows = png_rows(read_bytes(path))
    count = 0
    for row in rows:
        row = row[1:]
        for x in range(0, len(row), 3):
            if row[x] > 140 and row[x + 1] < 80 and row[x + 2] < 80:
                count += 1
    return count


def main():
    args, w, shots = page_test_window("sf9-guard-e2e-")
    section = os.path.join(w.root, "Guarded.psf9")
    w.write_config({"recent_files": [], "settings": {"welcomed": True, "paper": "a4"}})
    print("working in", w.root, flush=True)
    try:
        if not check(w.open(), "the window opens on the page"):
            return w.finish()
        w.press("Return")  # "New section"
        w.keys("ctrl+i")
        check(w.choose_file(os.path.join(args.fixtures, "sf1.xlsx")), "the register is chosen in the open dialog")
        # The import's review: the register repeats an LRN.
        check(w.wait_message(seconds=60), "the import's review shows")
        w.keys("Escape")
        w.wait_message(False)
        # The register's first boy's LRN had 14 digits, cut to the third boy's
        # 12; the second boy's has 6.
        w.press("alt+2")
        marked = red_pixels(w, os.path.join(shots, "0-learners-marked.png"))
        check(marked is not None and marked > 20, "the Learners tab marks the wrong LRNs in red (%r pixels)" % marked)
        w.press("alt+4")  # the grid, its first grade cell focused
        w.press("1", "5", "0", "Tab", "8", "0", "Tab", "8", "0")

        # Unsaved: Enter in the exit question keeps the window.
        check(ask_to_close(w), "closing asks the exit question")
        w.settle()
        w.shot(os.path.join(shots, "1-exit-unsaved.png"))
        check(press_until_gone(lambda *a: w.x(*a).returncode, EXIT, proc=w.proc), "Enter answers the question")
        # Nothing to wait for: the check is that the window does not go, so
        # it is given the time an exit would take.
        time.sleep(1.5)
        check(w.proc.poll() is None and w.title() is not None, "Enter kept the window open with the work unsaved")

        # Printing names the first boy's LRN first: no print window opens, and
        # "Go there" selects it on the Learners tab.
        w.keys("ctrl+p")
        check(w.wait_message(), "printing names the shared LRN")
        w.shot(os.path.join(shots, "2-named-before-print.png"))
        check(w.dialog_title(4) is None, "no print window opens while two learners share an LRN")
        w.keys("Return")  # "Go to the first one": the first boy's LRN, its text selected
        w.wait_message(False)
        w.press(*"108765432999")
        # Exporting names the 150 now first, then the short LRN: no save dialog.
        w.keys("ctrl+e")
        check(w.wait_message(), "exporting names the grade of 150")
        w.shot(os.path.join(shots, "2-named-before-export.png"))
        check(w.dialog_title(4) is None, "no save dialog opens while a grade of 150 is in the section")
        w.keys("Return")  # the cell of the 150, its text selected
        w.wait_message(False)
        w.press("9", "0")
        w.keys("ctrl+e")
        check(w.wait_message(), "exporting names the short LRN")
        check(w.dialog_title(4) is None, "no save dialog opens while an LRN has 6 digits")
        w.keys("Return")  # the second boy's LRN
        w.wait_message(False)
        w.press(*"108765432998")
        w.press("alt+2")
        marked = red_pixels(w, os.path.join(shots, "2-learners-right.png"))
        check(marked == 0, "with every LRN changed, none is marked (%r red pixels)" % marked)

        w.keys("ctrl+s")
        check(w.choose_file(section), "the section is named in the save dialog")
        check(wait_until(lambda: os.path.exists(section), 10) is not None, "the section is saved")
        saved = wait_until(lambda: (w.title() or "").startswith("Guarded.psf9"), 10)
        check(saved is not None, "the title names the saved file without the unsaved mark (%r)" % w.title())
        _, doc = read_doc(w, section)
        first = doc["learners"][0]["grades"].get("fil")
        check(first == [90, 80, 80], "the work typed before the close is there, and 90 replaced the 150 (%r)" % first)
        lrns = [l["lrn"] for l in doc["learners"][:3]]
        check(lrns == ["108765432999", "108765432998", "123456789012"],
              "the check led to each wrong LRN, and typing replaced it (%r)" % lrns)

        # With every grade right, Print goes on to the print window.
        w.keys("ctrl+p")
        check(w.wait_message(), "printing asks the page's print question")
        w.keys("Return")
        title = w.dialog_title(20)
        check(title is not None, "with the grade corrected the print window opens")
        if title:
            w.settle()
            press_until_gone(lambda *a: w.x(*a).returncode, title, key="Escape", proc=w.proc)
            w.settle()

        # Saved: the plain question, and Enter exits with code 0, locks released.
        # (The print question stores its options in the section: save again.)
        w.keys("ctrl+s")
        clean = wait_until(lambda: (w.title() or "").startswith("Guarded.psf9"), 10)
        check(clean is not None, "saved again, the title has no unsaved mark (%r)" % w.title())
        check(os.path.exists(section + ".lock"), "the open section is locked")
        check(ask_to_close(w), "closing after saving asks the exit question")
        w.shot(os.path.join(shots, "3-exit-saved.png"))
        press_until_gone(lambda *a: w.x(*a).returncode, EXIT, proc=w.proc)
        code = exit_code(w.proc)
        check(code == 0, "Enter exits with code 0 (%r)" % code)
        check(not os.path.exists(section + ".lock"), "every lock is released")
    finally:
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
