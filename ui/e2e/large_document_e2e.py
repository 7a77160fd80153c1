#!/usr/bin/env python3
"""A section near the size bound of a document, in the real window under
Xvfb: a 47 MiB section (its logo makes it large) written by sf9-tool opens in
the window given on the command line and saves again from it (Ctrl+S), and
the saved file reads back through sf9-tool with the same logo; a plain
(older form) file of the whole bound opens through the open dialog. sf9-tool
refuses to write a section whose file would pass the bound, with the
teacher's sentence, and writes nothing.

usage: large_document_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                             [--shots <folder>]"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, wait_until  # noqa: E402

MAX_DOCUMENT_BYTES = 64 << 20
HEAD = '{"parvela_sf9": {"version": 1}, "section": {"class": {"grade": "7", "section": "Rizal"}, ' \
       '"school": {"name": "Rizal High", "logo_school": "data:image/png;base64,'
TAIL = '"}}, "learners": [{"id": "L1", "name": "DELA CRUZ, JUAN"}], "next_id": 2}'


def section(size, unit="A"):
    """A section of `size` bytes whose size is all in its school logo."""
    return HEAD + unit * ((size - len(HEAD) - len(TAIL)) // len(unit)) + TAIL


def native_size(text_bytes):
    """The file the store writes for a text of `text_bytes` bytes."""
    token = 1 + 8 + 16 + (text_bytes // 16 + 1) * 16 + 32
    return 10 + (token + 2) // 3 * 4


def read_doc(w, path):
    out = subprocess.run([w.tool, "doc", "read", path], env=w.env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0 or "\n" not in out.stdout:
        return None, None
    kind, text = out.stdout.split("\n", 1)
    return kind, text


def main():
    _, w, shots = page_test_window("sf9-large-document-e2e-")
    w.write_config({"recent_files": [], "settings": {"welcomed": True}})
    print("working in", w.root, flush=True)
    big = os.path.join(w.root, "Large.psf9")
    text = section(47 << 20)
    try:
        # Past the bound: refused with the sentence, nothing written.
        over = os.path.join(w.root, "over.json")
        with open(over, "w", encoding="utf-8") as f:
            f.write(section(49 << 20))
        refused = subprocess.run([w.tool, "doc", "write", over, os.path.join(w.root, "Over.psf9")], env=w.env,
                                 capture_output=True, text=True, timeout=120)
        check(refused.returncode != 0 and "This section is too large to save" in refused.stderr,
              "sf9-tool refuses a section past the bound with the sentence (%r)" % refused.stderr[-300:])
        check(not os.path.exists(os.path.join(w.root, "Over.psf9")), "nothing is written past the bound")
        os.remove(over)

        source = os.path.join(w.root, "large.json")
        with open(source, "w", encoding="utf-8") as f:
            f.write(text)
        w.run_tool(["doc", "write", source, big])
        os.remove(source)
        size = os.path.getsize(big)
        check(size == native_size(len(text)) and size <= MAX_DOCUMENT_BYTES,
              "the 47 MiB section's file is within the bound (%d bytes)" % size)
        kind, back = read_doc(w, big)
        check(kind == "native" and back == text, "the file reopens through sf9-tool")

        if not check(w.open(big) is not None, "the window opens"):
            return w.finish()
        # The page names the opened section in the window's title.
        opened = w.wait_title("~Large.psf9", 120)
        w.shot(os.path.join(shots, "1-large-opened.png"))
        if not check(opened, "the window shows the large section (%r)" % w.title()):
            return w.finish()

        before = os.stat(big).st_mtime_ns
        time.sleep(1.1)
        w.keys("ctrl+s")
        saved = wait_until(lambda: os.stat(big).st_mtime_ns != before, 120, 0.5)
        time.sleep(2)
        w.shot(os.path.join(shots, "2-large-saved.png"))
        if check(saved is not None, "Ctrl+S saves the large section from the window"):
            kind, back = read_doc(w, big)
            doc = json.loads(back) if back else {}
            logo = doc.get("section", {}).get("school", {}).get("logo_school", "")
            check(kind == "native" and logo == json.loads(text)["section"]["school"]["logo_school"],
                  "the saved section reopens through sf9-tool with its whole logo")
            check(os.path.getsize(big) <= MAX_DOCUMENT_BYTES, "the saved file is within the bound")
        # The largest text a document within the bound holds: a plain file of
        # the whole bound, its text one that doubles in the bridge's answer.
        plain = os.path.join(w.root, "Plain.json")
        with open(plain, "w", encoding="utf-8") as f:
            f.write(section(MAX_DOCUMENT_BYTES, '\\"'))
        check(subprocess.run([w.tool, "doc", "read", plain], env=w.env, capture_output=True, timeout=120)
              .stdout.startswith(b"legacy\n"), "the plain file at the bound reads through sf9-tool")
        w.keys("ctrl+o")
        check(w.choose_file(plain), "the plain file is chosen in the open dialog")
        opened = w.wait_title("~Plain.json", 120)
        time.sleep(2)
        w.shot(os.path.join(shots, "3-plain-opened.png"))
        check(opened, "the window shows the plain file of the whole bound (%r)" % w.title())
        check(w.proc.poll() is None, "the window is still open")
    finally:
        w.stop()
    return w.finish()


if __name__ == "__main__":
    sys.exit(main())
