#!/usr/bin/env python3
"""A section the page refuses never costs the window the lock of the section
it still shows, in the real window under Xvfb: window A opens class.psf9,
then asks for a section of a newer version, which the page refuses; the lock
of class.psf9 still names A, the refused file has no lock and has not joined
the recent list, a second window asking for class.psf9 is told it is in use,
and a grade typed in A is saved into class.psf9. The same file opened again
through a folder link is the same section under the same lock. A is started
on a path relative to its folder, and the recent list keeps it absolute. The
newer section named on the command line is refused the same way, leaving no
lock and no recent entry. A shortcut to class.psf9 whose target climbs with
".." out of a linked folder is class.psf9 too: window B started on it is told
it is in use. A section whose name is not text (Latin-1, from an old archive)
named at start is refused with a sentence, before any lock. A start section
named through a link ("Current.psf9" -> "Rizal.psf9") that is pointed at
another section once its lock is taken, before the page is ready, is not
shown: the window never takes the other section's lock nor writes it.

usage: refused_open_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                           [--shots <folder>]"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, press_until_gone, read_bytes, read_text, wait_until  # noqa: E402
from teacher_view import (LEARNERS, NEWER, lock_pid, read_doc, recent_files, section, shows,  # noqa: E402
                          titled, write_native)

IN_USE = "File In Use"
NOT_WAITING = "That section is no longer waiting to be opened. Open it again."
CANNOT_OPEN = "Cannot open this file"
APP_TITLE = "Parvela Automated SF9"


def second_window(w, document):
    """Window B: the application started again on `document`, beside A."""
    out = open(os.path.join(w.root, "b-output.txt"), "a")
    return subprocess.Popen([os.path.join(w.app, "parvela-sf9"), document], env=w.env, stdout=out, stderr=out,
                            cwd=w.root)


def what_b_did(w):
    """"in use" once B shows the File In Use box, "refused" once it shows the
    Cannot open this file box, "opened" once B has opened the section."""
    if w.x("wait", IN_USE, 200).returncode == 0:
        return "in use"
    if w.x("wait", CANNOT_OPEN, 200).returncode == 0:
        return "refused"
    if "Opening file from arguments" in (read_text(os.path.join(w.root, "b-output.txt")) or ""):
        return "opened"
    return None


def b_answers(w, document, box, shot):
    """Starts window B on `document` beside A and answers what it did: the
    box it showed (answered with Enter, pictured at `shot`), or "opened"."""
    open(os.path.join(w.root, "b-output.txt"), "w").close()
    b = second_window(w, document)
    try:
        seen = wait_until(lambda: what_b_did(w), 120, 0.2)
        if seen in ("in use", "refused"):
            w.settled_shot(shot)
            press_until_gone(lambda *a: w.x(*a).returncode, box, proc=b)
        return seen
    finally:
        b.kill()
        b.wait()


def math_grade(w, path):
    learners = read_doc(w, path)[1].get("learners") or [{}]
    return ((learners[0].get("grades") or {}).get("math") or [None])[0]


def main():
    _, w, shots = page_test_window("sf9-refused-open-e2e-")
    folder = os.path.join(w.root, "Sections")
    os.makedirs(folder)
    klass = os.path.join(folder, "class.psf9")
    newer = os.path.join(folder, "newer.psf9")
    # Mathematics alone, so that the first grade cell is its first quarter.
    learners = [dict(LEARNERS[0], grades={})]
    write_native(w, klass, section(learners, areas=[{"key": "math", "label": "Mathematics"}]))
    write_native(w, newer, section(LEARNERS, version=99))
    newer_before = read_bytes(newer)
    # "Linked" names the folder "Sections", as when Documents is a link to another disk.
    linked = os.path.join(w.root, "Linked")
    os.symlink(folder, linked)
    w.write_config({"recent_files": [], "settings": {"welcomed": True, "paper": "a4"}})
    print("working in", w.root, flush=True)
    b = None
    try:
        # Started in its own folder, on a path relative to it.
        if not check(w.open(os.path.relpath(klass, w.root)), "window A opens on class.psf9"):
            return w.finish()
        check(titled(w, "class.psf9"), "A shows class.psf9 (%r)" % w.title())
        check(lock_pid(klass) == w.proc.pid, "class.psf9.lock names A")
        check(wait_until(lambda: recent_files(w)[:1] == [klass], 15) is not None,
              "the recent list names class.psf9 by its absolute path (%r)" % recent_files(w))

        w.keys("ctrl+o")
        check(w.choose_file(newer), "newer.psf9 is chosen in A's open dialog")
        check(shows(w, NEWER), "the page refuses the newer section with its sentence")
        w.shot(os.path.join(shots, "1-newer-refused.png"))
        w.keys("Return")
        check(w.wait_message(shown=False), "the sentence goes with Enter")
        check(wait_until(lambda: not os.path.exists(newer + ".lock"), 15) is not None,
              "the refused section has no lock (%r)" % lock_pid(newer))
        check(lock_pid(klass) == w.proc.pid, "class.psf9.lock still names A (%r)" % lock_pid(klass))
        check(newer not in recent_files(w), "the recent list did not gain the refused section (%r)" % recent_files(w))
        check((w.title() or "").startswith("class.psf9"), "A still shows class.psf9 (%r)" % w.title())
        check(read_bytes(newer) == newer_before, "the refused section's bytes are unchanged")

        # The same file again, through the folder link: one section, one lock.
        w.keys("ctrl+o")
        check(w.choose_file(os.path.join(linked, "class.psf9")), "Linked/class.psf9 is chosen in A's open dialog")
        check(wait_until(lambda: recent_files(w)[:1] == [os.path.join(linked, "class.psf9")], 30) is not None,
              "A has opened class.psf9 through the link (%r)" % recent_files(w))
        check(lock_pid(klass) == w.proc.pid, "class.psf9.lock still names A (%r)" % lock_pid(klass))

        b = second_window(w, klass)
        seen = wait_until(lambda: what_b_did(w), 120, 0.2)
        check(seen == "in use", "window B asking for class.psf9 is told it is in use (%r)" % seen)
        if seen == "in use":
            press_until_gone(lambda *a: w.x(*a).returncode, IN_USE, proc=b)
        b.kill()
        b.wait()
        b = None

        # "Home/Documents" is a link to "../Disk/Inner/Documents", and the
        # shortcut there to "../../../Sections/class.psf9": the file the system
        # opens is class.psf9, whose lock A holds.
        os.makedirs(os.path.join(w.root, "Disk", "Inner", "Documents"))
        os.makedirs(os.path.join(w.root, "Home"))
        os.symlink("../Disk/Inner/Documents", os.path.join(w.root, "Home", "Documents"))
        os.symlink("../../../Sections/class.psf9", os.path.join(w.root, "Disk", "Inner", "Documents", "Current.psf9"))
        seen = b_answers(w, os.path.join(w.root, "Home", "Documents", "Current.psf9"), IN_USE,
                         os.path.join(shots, "2-shortcut-in-use.png"))
        check(seen == "in use", "window B started on the shortcut is told class.psf9 is in use (%r)" % seen)
        check(lock_pid(klass) == w.proc.pid, "class.psf9.lock still names A (%r)" % lock_pid(klass))

        # A name in Latin-1: the page could only carry it back changed.
        latin1 = os.fsdecode(os.path.join(os.fsencode(folder), b"Ni\xf1o.psf9"))
        write_native(w, latin1, section(LEARNERS))
        seen = b_answers(w, latin1, CANNOT_OPEN, os.path.join(shots, "3-name-not-text.png"))
        check(seen == "refused", "window B started on a name that is not text says it cannot open it (%r)" % seen)
        check(not os.path.exists(latin1 + ".lock"), "that file has no lock")
        check(wait_until(lambda: sum(APP_TITLE in t for t in w.titles()) == 1, 30) is not None,
              "only A's window is left")
        check(lock_pid(klass) == w.proc.pid, "class.psf9.lock names A after B has gone")

        # A's Mathematics grade: the grades' first cell, then a save.
        w.keys("alt+4", "8", "8", "Tab", "ctrl+s")
        check(wait_until(lambda: math_grade(w, klass) == 88, 30) is not None,
              "A's Mathematics grade is saved into class.psf9 (%r)" % math_grade(w, klass))
        w.shot(os.path.join(shots, "4-saved.png"))

        code = w.close()
        check(code == 0, "A closes after its question (exit code %r)" % code)
        check(not os.path.exists(klass + ".lock"), "no lock is left after A has closed")

        # The newer section named at start: refused the same way, the window left on its home screen.
        recent_before = recent_files(w)
        if not check(w.open(newer), "the window opens with the newer section named at start"):
            return w.finish()
        check(shows(w, NEWER), "the page refuses the start section with its sentence")
        w.keys("Return")
        check(w.wait_message(shown=False), "the sentence goes with Enter")
        check(wait_until(lambda: not os.path.exists(newer + ".lock"), 15) is not None,
              "the refused start section has no lock (%r)" % lock_pid(newer))
        check(recent_files(w) == recent_before and newer not in recent_before,
              "the recent list did not gain it (%r)" % recent_files(w))
        check(not (w.title() or "").startswith("newer.psf9"), "the window does not name it (%r)" % w.title())
        w.shot(os.path.join(shots, "5-start-refused.png"))
        code = w.close()
        check(code == 0, "the window closes (exit code %r)" % code)

        # The start section through a link pointed at Mabini.psf9 once
        # Rizal.psf9's lock is taken, before the page asks for its start.
        rizal = os.path.join(folder, "Rizal.psf9")
        mabini = os.path.join(folder, "Mabini.psf9")
        current = os.path.join(folder, "Current.psf9")
        write_native(w, rizal, section(LEARNERS))
        write_native(w, mabini, section([dict(LEARNERS[1], id="M1", name="REYES, Maria")]))
        mabini_before = read_bytes(mabini)
        os.symlink("Rizal.psf9", current)
        flipped = []

        def point_at_mabini():
            if wait_until(lambda: lock_pid(rizal) == w.proc.pid, 60, 0.002) is not None:
                os.remove(current)
                os.symlink("Mabini.psf9", current)
                flipped.append(True)

        if not check(w.open(current, while_starting=point_at_mabini), "the window opens on Current.psf9"):
            return w.finish()
        check(flipped, "Current.psf9 was pointed at Mabini.psf9 once Rizal.psf9 was locked")
        check(shows(w, NOT_WAITING), "the page tells that the section it was started on is no longer there")
        w.shot(os.path.join(shots, "6-start-link-moved.png"))
        w.keys("Return")
        check(w.wait_message(shown=False), "the sentence goes with Enter")
        w.keys("ctrl+s")
        check(wait_until(lambda: not os.path.exists(rizal + ".lock"), 15) is not None,
              "Rizal.psf9's lock is given back (%r)" % lock_pid(rizal))
        check(lock_pid(mabini) is None, "the window never took Mabini.psf9's lock (%r)" % lock_pid(mabini))
        check(not (w.title() or "").startswith("Current.psf9"), "the window does not name it (%r)" % w.title())
        check(read_bytes(mabini) == mabini_before, "Mabini.psf9 is as it was")
        code = w.close()
        check(code == 0, "the window closes (exit code %r)" % code)
        check(read_bytes(mabini) == mabini_before and lock_pid(mabini) is None, "nothing of Mabini.psf9 changed at exit")
    finally:
        if b is not None:
            b.kill()
            b.wait()
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
