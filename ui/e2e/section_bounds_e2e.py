#!/usr/bin/env python3
"""What a section can hold, in the real window under Xvfb: window A shows
class.psf9; a section of 10,000 learners sharing one LRN, asked for through
the open dialog, is refused with its sentence, leaving A on class.psf9 with
its lock, and the refused file without one. A section at the bound, 1,000
learners sharing one LRN and a school name longer than a workbook cell holds,
opens; its Learners tab shows (each LRN names a few others and how many
more), and exporting names the school name before any save dialog, Escape
keeping the grades unexported.

usage: section_bounds_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                             [--shots <folder>]"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, read_bytes, wait_until  # noqa: E402
from teacher_view import LEARNERS, lock_pid, section, shows, titled, write_native  # noqa: E402

# The page's sentences, written out here so that a changed one fails.
TOO_MANY = ("This file could not be opened: it holds 10,000 learners, and a section holds at most 1,000. "
            "The file was not changed.")
CUT = ("A workbook cell holds at most 32,767 characters, so only the first 32,767 of these are exported: "
       "the school name (40,000 characters).")


def sharing_one_lrn(n):
    return [{"id": "L%d" % i, "name": "LEARNER %d" % i, "sex": "M", "lrn": "123456789012"} for i in range(1, n + 1)]


def main():
    _, w, shots = page_test_window("sf9-section-bounds-e2e-")
    klass = os.path.join(w.root, "class.psf9")
    many = os.path.join(w.root, "many.psf9")
    full = os.path.join(w.root, "full.psf9")
    write_native(w, klass, section(LEARNERS))
    write_native(w, many, section(sharing_one_lrn(10000)))
    at_bound = section(sharing_one_lrn(1000))
    at_bound["section"]["school"]["name"] = "S" * 40000
    write_native(w, full, at_bound)
    many_before = read_bytes(many)
    w.write_config({"recent_files": [], "settings": {"welcomed": True, "paper": "a4"}})
    print("working in", w.root, flush=True)
    try:
        if not check(w.open(klass), "window A opens on class.psf9"):
            return w.finish()
        check(titled(w, "class.psf9"), "A shows class.psf9 (%r)" % w.title())

        w.keys("ctrl+o")
        check(w.choose_file(many), "many.psf9 is chosen in the open dialog")
        check(shows(w, TOO_MANY, 60), "the page refuses 10,000 learners with its sentence")
        w.settled_shot(os.path.join(shots, "1-too-many-refused.png"))
        w.keys("Return")
        check(w.wait_message(shown=False), "the sentence goes with Enter")
        check(not os.path.exists(many + ".lock"), "the refused section has no lock (%r)" % lock_pid(many))
        check(lock_pid(klass) == w.proc.pid, "class.psf9.lock still names A (%r)" % lock_pid(klass))
        check((w.title() or "").startswith("class.psf9"), "A still shows class.psf9 (%r)" % w.title())
        check(read_bytes(many) == many_before, "the refused section's bytes are unchanged")

        w.keys("ctrl+o")
        check(w.choose_file(full), "full.psf9 is chosen in the open dialog")
        check(titled(w, "full.psf9", 60), "the section at the bound opens (%r)" % w.title())
        w.press("alt+2", seconds=60)
        check(wait_until(lambda: w.proc.poll() is None and w.title() is not None, 30) is not None,
              "the Learners tab of 1,000 learners sharing one LRN answers")
        w.settled_shot(os.path.join(shots, "2-learners-at-bound.png"))

        w.keys("ctrl+e")
        check(w.wait_message(seconds=60), "exporting asks first")
        check(shows(w, CUT, 30), "exporting names the school name the workbook cuts")
        w.settled_shot(os.path.join(shots, "3-cut-named-before-export.png"))
        check(w.dialog_title(4) is None, "no save dialog opens before the teacher says so")
        w.keys("Escape")
        check(w.wait_message(shown=False), "the question goes")
        check(w.dialog_title(4) is None, "no save dialog opens after it")
        check(w.proc.poll() is None, "the window is still open")
    finally:
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
