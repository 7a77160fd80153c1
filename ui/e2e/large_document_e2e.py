#!/usr/bin/env python3
"""A section near the size bound of a document, in the real window under
Xvfb: a 47 MiB section (its logo makes it large) written by sf9-tool opens in
the window given on the command line and saves again from it (Ctrl+S), and
the saved file reads back through sf9-tool with the same logo; a plain
(older form) file of the whole bound opens through the open dialog. sf9-tool
refuses to write a section whose file would pass the bound, with the
teacher's sentence, and writes nothing. The sections and the bound come from
sf9-tool ("doc section", "doc bound"), as the store's own tests have them.

usage: large_document_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                             [--shots <folder>]"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, wait_until  # noqa: E402
from teacher_view import read_doc  # noqa: E402


def write_section(w, path, size, unit="A"):
    """A section's text of `size` bytes at `path`, all of its size in its
    school logo (`unit` repeated)."""
    w.run_tool(["doc", "section", str(size), path, unit])


def file_state(path):
    """What changes when a save replaces the file: it is written aside and
    renamed into place, so it is another file, whatever the clock's grain."""
    st = os.stat(path)
    return st.st_ino, st.st_mtime_ns, st.st_size


def main():
    _, w, shots = page_test_window("sf9-large-document-e2e-")
    w.write_config({"recent_files": [], "settings": {"welcomed": True}})
    print("working in", w.root, flush=True)
    big = os.path.join(w.root, "Large.psf9")
    bound = int(w.run_tool(["doc", "bound"]))
    try:
        # Past the bound: refused with the sentence, nothing written.
        over = os.path.join(w.root, "over.json")
        write_section(w, over, 49 << 20)
        refused = subprocess.run([w.tool, "doc", "write", over, os.path.join(w.root, "Over.psf9")], env=w.env,
                                 capture_output=True, text=True, timeout=120)
        check(refused.returncode != 0 and "This section is too large to save" in refused.stderr,
              "sf9-tool refuses a section past the bound with the sentence (%r)" % refused.stderr[-300:])
        check(not os.path.exists(os.path.join(w.root, "Over.psf9")), "nothing is written past the bound")
        os.remove(over)

        source = os.path.join(w.root, "large.json")
        write_section(w, source, 47 << 20)
        with open(source, encoding="utf-8") as f:
            text = f.read()
        w.run_tool(["doc", "write", source, big])
        os.remove(source)
        size = os.path.getsize(big)
        check(size <= bound, "the 47 MiB section's file is within the bound (%d of %d bytes)" % (size, bound))
        # As text, not parsed: the store must give back the very text it was given.
        back = subprocess.run([w.tool, "doc", "read", big], env=w.env, capture_output=True, text=True, timeout=120)
        check(back.stdout == "native\n" + text, "the file reopens through sf9-tool")

        if not check(w.open(big) is not None, "the window opens"):
            return w.finish()
        # The page names the opened section in the window's title.
        opened = w.wait_title("~Large.psf9", 120)
        w.shot(os.path.join(shots, "1-large-opened.png"))
        if not check(opened, "the window shows the large section (%r)" % w.title()):
            return w.finish()

        before = file_state(big)
        w.keys("ctrl+s")
        saved = wait_until(lambda: file_state(big) != before, 120, 0.5)
        w.settled_shot(os.path.join(shots, "2-large-saved.png"))
        if check(saved is not None, "Ctrl+S saves the large section from the window"):
            kind, doc = read_doc(w, big)
            logo = doc.get("section", {}).get("school", {}).get("logo_school", "")
            check(kind == "native" and logo == json.loads(text)["section"]["school"]["logo_school"],
                  "the saved section reopens through sf9-tool with its whole logo")
            check(os.path.getsize(big) <= bound, "the saved file is within the bound")
        # The largest text a document within the bound holds: a plain file of
        # the whole bound, its text one that doubles in the bridge's answer.
        plain = os.path.join(w.root, "Plain.json")
        write_section(w, plain, bound, '\\"')
        check(subprocess.run([w.tool, "doc", "read", plain], env=w.env, capture_output=True, timeout=120)
              .stdout.startswith(b"legacy\n"), "the plain file at the bound reads through sf9-tool")
        w.keys("ctrl+o")
        check(w.choose_file(plain), "the plain file is chosen in the open dialog")
        opened = w.wait_title("~Plain.json", 120)
        w.settled_shot(os.path.join(shots, "3-plain-opened.png"))
        check(opened, "the window shows the plain file of the whole bound (%r)" % w.title())
        check(w.proc.poll() is None, "the window is still open")
    finally:
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
