#!/usr/bin/env python3
"""A teacher's file is never written over with less than it held, in the real
window under Xvfb, driven by keys: a section whose learners are a map opens
with a message naming them, and its first save asks first (Escape and Enter
leave the original's bytes as they were, Enter saving under a new name
beside the original; only "Replace the original" writes over it); a section
of a newer version is refused with its sentence and left as it was; a
section in the older plain form opens, and its first save asks for a name
beside it, offering the same name with the native extension, and leaves the
plain file as it was. The sections lie in a folder of their own, away from
the folder the window was started in.

usage: keep_original_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                            --fixtures <register_import/testdata> [--shots <folder>]"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, press_until_gone, read_bytes, wait_until  # noqa: E402
from teacher_view import LEARNERS, NEWER, read_doc, section, shows, titled, write_native  # noqa: E402

PARTS_NOT_READ = "Parts of this file could not be read and are left out: the learners."
KEEP_QUESTION = "Keep the original file?"
OLDER = "This section was saved in an older form."


def modified(path):
    try:
        return os.stat(path).st_mtime_ns
    except OSError:
        return None


def main():
    _, w, shots = page_test_window("sf9-keep-original-e2e-")
    folder = os.path.join(w.root, "Sections")
    os.makedirs(folder)
    mapped = os.path.join(folder, "Mapped.psf9")
    renamed = os.path.join(folder, "Mapped - new.psf9")
    newer = os.path.join(folder, "Newer.psf9")
    legacy = os.path.join(folder, "Old Rizal.parvela-sf9")
    legacy_saved = os.path.join(folder, "Old Rizal.psf9")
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
        check(w.wait_message(shown=False), "the message goes with Enter")
        w.keys("ctrl+s")
        check(shows(w, KEEP_QUESTION), "the first save asks before writing over the file")
        w.shot(os.path.join(shots, "2-keep-question.png"))
        w.keys("Escape")
        check(w.wait_message(shown=False), "Escape closes the question")
        check(w.dialog_title(2) is None, "Escape asks nothing more")
        check(read_bytes(mapped) == before[mapped], "after Escape the original's bytes are unchanged")
        w.keys("ctrl+s")
        check(shows(w, KEEP_QUESTION), "the save asks again")
        w.keys("Return")  # "Save under a new name"
        title = w.dialog_title(15)
        check(title is not None, "Enter leads to the save dialog")
        if title:
            # Enter takes the name and the folder the dialog offers.
            press_until_gone(lambda *a: w.x(*a).returncode, title, proc=w.proc)
        check(wait_until(lambda: os.path.exists(renamed), 15) is not None,
              "the new name is offered beside the original (%r)" % sorted(os.listdir(w.root)))
        check(not os.path.exists(os.path.join(w.root, os.path.basename(renamed))),
              "and not in the folder the window was started in")
        check(titled(w, "Mapped - new.psf9"), "the section is now the new file (%r)" % w.title())
        check(read_bytes(mapped) == before[mapped], "saved under a new name, the original's bytes are unchanged")
        check(read_doc(w, renamed)[1].get("learners") == [], "the new file holds what the page kept")

        # Only "Replace the original" writes over it.
        w.keys("ctrl+o")
        check(w.choose_file(mapped), "the original is chosen in the open dialog")
        check(titled(w, "Mapped.psf9"), "the original opens again (%r)" % w.title())
        check(shows(w, PARTS_NOT_READ), "with the same message")
        w.keys("Return")
        check(w.wait_message(shown=False), "the message goes with Enter")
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
        check(w.wait_message(shown=False), "the sentence goes with Enter")
        check((w.title() or "").startswith("Mapped.psf9"), "the open section stays (%r)" % w.title())
        check(read_bytes(newer) == before[newer], "the newer section's bytes are unchanged")

        # The older plain form: its first save asks for a name beside it, the same one with the native extension.
        w.keys("ctrl+o")
        check(w.choose_file(legacy), "the older plain section is chosen in the open dialog")
        check(titled(w, "Old Rizal.parvela-sf9"), "the older section opens (%r)" % w.title())
        check(shows(w, OLDER), "the page says it came in the older form")
        w.shot(os.path.join(shots, "4-older-form.png"))
        w.keys("Return")
        check(w.wait_message(shown=False), "the message goes with Enter")
        w.keys("ctrl+s")
        title = w.dialog_title(15)
        check(title is not None, "its first save asks for a name in the save dialog")
        if title:
            w.settled_shot(os.path.join(shots, "5-older-save-dialog.png"))
            press_until_gone(lambda *a: w.x(*a).returncode, title, proc=w.proc)
        check(wait_until(lambda: os.path.exists(legacy_saved), 15) is not None,
              "the name offered is the same with the native extension, beside the plain file")
        check(not os.path.exists(os.path.join(w.root, os.path.basename(legacy_saved))),
              "and not in the folder the window was started in")
        kind, doc = read_doc(w, legacy_saved)
        check(kind == "native" and [l.get("name") for l in doc.get("learners", [])] == ["SANTOS, Ana", "CRUZ, Juan"],
              "saved in the new form with its learners (%s)" % kind)
        check(titled(w, "Old Rizal.psf9"), "the section is now the new file (%r)" % w.title())
        check(read_bytes(legacy) == before[legacy], "the plain file's bytes are unchanged")
        saved_at = modified(legacy_saved)
        w.keys("ctrl+s")
        check(wait_until(lambda: modified(legacy_saved) != saved_at, 15) is not None, "the next save writes the new file")
        check(w.dialog_title(2) is None, "without asking")

        code = w.close()
        check(code == 0, "the window closes after its question (exit code %r)" % code)
    finally:
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
