#!/usr/bin/env python3
"""Benchmark of the teacher's page in the real window (not a test: it prints
times). Each measure runs against the same WebKit window loading a plain page
of the same size, so what is the page's own cost stands apart from the
window's:

- start to page ready: from starting the application with a section named on
  the command line until the window's title names the section (the page sets
  it once the section is shown); the plain page sets the same title as soon
  as the bridge is ready.
- a 60-learner print: from the key that confirms Print until the print
  window is on the screen (the page builds the payload, asks for the cards,
  lays them out, fits them to WebKitGTK's print of the sheet, tells the window
  its paper and prints; the window hands the print operation that paper with
  no margins); the plain page already holds the same 60 cards on the same
  paper and prints on a key, through the same window.

usage: xvfb-run -a -s "-screen 0 1280x1024x24" bench/page_bench.py --out build-test/out
           --xwin build-test/logic/sf9-xwin --tool build-test/out/sf9-tool --page build-test/ui/page.html [--runs 5]
(sf9-xwin is built with the tests, in ./dev test's folder)"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ui", "e2e"))
from window import Window, wait_until  # noqa: E402

SAMPLE = os.path.join(HERE, "..", "card_render", "testdata", "k10.json")
NAME = "Bench Section.psf9"


def plain_page(size, body, script):
    text = ("<!DOCTYPE html><html><head><meta charset=\"UTF-8\"></head><body data-paper=\"folio\">" + body +
            "<script>" + script + "</script>")
    text += "<!--" + "x" * max(0, size - len(text) - 20) + "-->"
    return text + "</body></html>"


PLAIN_READY = """(function () {
  function go() { window.sf9.api.set_window_title(%r, false); }
  if (window.sf9 && window.sf9.ready) go(); else window.addEventListener("sf9ready", go);
})();""" % NAME

PLAIN_PRINT = """(function () {
  function go() { window.sf9.api.set_window_title(%r, false); }
  if (window.sf9 && window.sf9.ready) go(); else window.addEventListener("sf9ready", go);
  document.addEventListener("keydown", function (e) { if (e.key === "Enter") window.print(); });
})();""" % NAME


def start_and_wait(w, section):
    t0 = time.monotonic()
    w.start(section)
    ok = wait_until(lambda: (w.title() or "").startswith(NAME), 60, 0.02)
    return time.monotonic() - t0 if ok else None


def print_window(w):
    return wait_until(lambda: next(iter(w.other_titles()), None), 120, 0.02)


def measure(args, page_path, section_json, runs, page_print):
    starts, prints = [], []
    for _ in range(runs):
        w = Window(args.out, args.xwin, args.tool, page_path, "sf9-page-bench-")
        section = os.path.join(w.root, NAME)
        w.run_tool(["doc", "write", section_json, section])
        w.write_config({"recent_files": [], "settings": {"welcomed": True, "paper": "folio"}})
        try:
            starts.append(start_and_wait(w, section))
            time.sleep(1)
            if page_print is None:
                continue
            if page_print:
                w.keys("ctrl+p")
                time.sleep(1)
            t0 = time.monotonic()
            w.keys("Return")
            prints.append(time.monotonic() - t0 if print_window(w) else None)
        finally:
            w.stop()
            shutil.rmtree(w.root, ignore_errors=True)
    return starts, prints


def show(label, values):
    values = [v for v in values if v is not None]
    if not values:
        print("%-44s no result" % label)
        return None
    print("%-44s median %6.0f ms   min %6.0f ms   (%d runs)" % (label, statistics.median(values) * 1000,
                                                              min(values) * 1000, len(values)))
    return statistics.median(values)


def ratio(label, page, plain):
    if page and plain:
        print("%-44s %.2f" % (label, page / plain))


def main():
    parser = argparse.ArgumentParser()
    for name in ("--out", "--xwin", "--tool", "--page"):
        parser.add_argument(name, required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    work = "/tmp/sf9-page-bench"
    os.makedirs(work, exist_ok=True)
    doc_json, payload_json, cards = (os.path.join(work, n) for n in ("doc.json", "payload.json", "cards.html"))
    subprocess.run(["node", os.path.join(HERE, "..", "ui", "e2e", "section_from_sample.js"), SAMPLE, doc_json,
                    payload_json, "60"], check=True)
    subprocess.run([args.tool, "render", "--raw", payload_json, cards], check=True, capture_output=True)
    size = os.path.getsize(args.page)
    with open(cards, encoding="utf-8") as f:
        cards_html = f.read()
    plain_ready = os.path.join(work, "plain-ready.html")
    with open(plain_ready, "w", encoding="utf-8") as f:
        f.write(plain_page(size, "", PLAIN_READY))
    plain_print = os.path.join(work, "plain-print.html")
    with open(plain_print, "w", encoding="utf-8") as f:
        f.write(plain_page(size + len(cards_html), cards_html, PLAIN_PRINT))

    starts, prints = measure(args, args.page, doc_json, args.runs, True)
    plain_starts, _ = measure(args, plain_ready, doc_json, args.runs, None)
    _, plain_prints = measure(args, plain_print, doc_json, args.runs, False)
    a = show("start to page ready, the page", starts)
    b = show("start to page ready, plain page", plain_starts)
    c = show("60-learner print to print window, the page", prints)
    d = show("60-learner print to print window, plain page", plain_prints)
    ratio("start, the page / plain page", a, b)
    ratio("60-learner print, the page / plain page", c, d)


if __name__ == "__main__":
    main()
