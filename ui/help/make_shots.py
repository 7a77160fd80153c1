#!/usr/bin/env python3
"""Makes the help's pictures of the application: the real window under Xvfb
at 1024x640 for home, a section, its grades and a card, and the page in
headless Chromium with a stand-in bridge for the update offer (no release
service answers on a build machine).

usage: xvfb-run -a -s "-screen 0 1024x640x24" make_shots.py --out <build/out> --xwin <sf9-xwin>
           --tool <sf9-tool> --page <build/ui/page.html> [--dest <folder>]"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import harness  # noqa: E402
from window import Window  # noqa: E402

SAMPLE = os.path.join(HERE, "..", "..", "card_render", "testdata", "k10.json")


def main():
    parser = argparse.ArgumentParser()
    for name in ("--out", "--xwin", "--tool", "--page"):
        parser.add_argument(name, required=True)
    parser.add_argument("--dest", default=os.path.join(HERE, "pictures"))
    args = parser.parse_args()
    w = Window(args.out, args.xwin, args.tool, args.page, "sf9-help-shots-")
    docs = os.path.join(w.root, "Documents")
    os.makedirs(docs)
    doc_json, payload_json = os.path.join(w.root, "doc.json"), os.path.join(w.root, "payload.json")
    subprocess.run(["node", os.path.join(HERE, "..", "e2e", "section_from_sample.js"), SAMPLE, doc_json, payload_json, "8"],
                   check=True)
    section = os.path.join(docs, "Grade 7 - Sampaguita.psf9")
    w.run_tool(["doc", "write", doc_json, section])
    w.write_config({"recent_files": [section], "settings": {"welcomed": True, "paper": "folio"}})
    try:
        if w.open() is None:
            sys.exit("the window did not open")
        w.shot(os.path.join(args.dest, "home.png"))
        w.keys("Return")  # the first recent section's Open button has the focus
        time.sleep(2.5)
        w.shot(os.path.join(args.dest, "grades.png"))
        w.keys("alt+1")
        time.sleep(1)
        w.shot(os.path.join(args.dest, "section.png"))
        w.keys("alt+5")
        time.sleep(3)
        w.shot(os.path.join(args.dest, "cards.png"))
    finally:
        w.stop()

    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    mock = {"settings": {"welcomed": True},
            "init": {"open_home": True, "config": {}, "recent": [
                {"path": section, "name": os.path.basename(section), "folder": docs, "exists": True,
                 "modified": time.time(), "size": 4096}]},
            "update": {"status": "available", "current_version": "1.0.6", "latest_version": "1.1.0"}}
    offer = os.path.join(w.root, "update.html")
    with open(offer, "w", encoding="utf-8") as f:
        f.write(harness.page_with_mock(page, mock))
    harness.screenshot(offer, os.path.join(args.dest, "update.png"))
    shutil.rmtree(w.root, ignore_errors=True)
    print("pictures written to", args.dest)


if __name__ == "__main__":
    main()
