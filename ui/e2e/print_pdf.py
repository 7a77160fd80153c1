#!/usr/bin/env python3
"""Prints each card form through the page onto each paper size, to PDF with
headless Chromium, and checks that every learner's card takes exactly two
sheets: a check of the page and the renderer's markup where @page size is
honoured (ui.print_window_e2e stands for the real window and WebKitGTK).
The page gets a section made from the renderer's sample of the form, asks the
stand-in bridge for the cards (rendered beforehand by sf9-tool from the
payload the page builds) and prints as the teacher's Print button does. Also,
a print started while another is under way is refused.

usage: print_pdf.py --page <page.html> --tool <sf9-tool> --samples <folder> [--keep <folder>]"""
import argparse
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
import harness  # noqa: E402
from e2e_checks import check, failures, pdf_pages  # noqa: E402

FORMS = ["k10", "shs", "shs_sem", "shs_type"]
PAPERS = ["a4", "letter", "folio", "legal"]
LEARNERS = 3


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--keep")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="sf9-print-pdf-")
    os.makedirs(work, exist_ok=True)
    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    for form in FORMS:
        doc_path = os.path.join(work, form + ".doc.json")
        payload_path = os.path.join(work, form + ".payload.json")
        html_path = os.path.join(work, form + ".cards.html")
        subprocess.run(["node", os.path.join(HERE, "section_from_sample.js"), os.path.join(args.samples, form + ".json"),
                        doc_path, payload_path, str(LEARNERS)], check=True)
        subprocess.run([args.tool, "render", "--raw", payload_path, html_path], check=True, capture_output=True)
        with open(doc_path, encoding="utf-8") as f:
            doc_text = f.read()
        with open(html_path, encoding="utf-8") as f:
            cards = f.read()
        for paper in PAPERS:
            mock = {
                "settings": {"paper": paper, "welcomed": True},
                "init": {"current_file_path": "/tmp/%s.psf9" % form, "current_file_content": doc_text,
                         "from_legacy": False, "config": {}, "recent": []},
                "html": cards, "title": "SF9 " + form,
                "steps": [{"click": "#actPrint", "wait": 300}, {"click": ".dlg-actions .primary", "wait": 1500}],
            }
            harness_path = os.path.join(work, "%s-%s.html" % (form, paper))
            with open(harness_path, "w", encoding="utf-8") as f:
                f.write(harness.page_with_mock(page, mock))
            pdf = os.path.join(work, "%s-%s.pdf" % (form, paper))
            harness.print_to_pdf(harness_path, pdf)
            got = pdf_pages(pdf) if os.path.exists(pdf) else None
            check(got == 2 * LEARNERS, "%s on %s: %s pages for %d learners" % (form, paper, got, LEARNERS))
    check_one_print_at_a_time(page, work, doc_text, cards)
    for form in FORMS:
        check_long_names_fit(page, work, args, form)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


def check_one_print_at_a_time(page, work, doc_text, cards):
    """A print started while another is under way is refused, not queued."""
    mock = {
        "settings": {"paper": "letter", "welcomed": True},
        "init": {"current_file_path": "/tmp/twice.psf9", "current_file_content": doc_text, "from_legacy": False,
                 "config": {}, "recent": []},
        # The cards are slow to come (a large section): Print is pressed
        # again while the first print is still being prepared.
        "html": cards, "title": "SF9", "delays": {"build_output": 1500},
        "steps": [{"click": "#actPrint", "wait": 300}, {"click": ".dlg-actions .primary", "wait": 100},
                  {"click": "#actPrint", "wait": 3000}],
    }
    path = os.path.join(work, "twice.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(harness.page_with_mock(page, mock))
    dom = harness.chromium(["--virtual-time-budget=15000", "--dump-dom", "file://" + path]).stdout
    calls = re.search(r'data-mock-calls="([^"]*)"', dom)
    builds = calls.group(1).split().count("build_output") if calls else None
    title = re.search(r'id="dlgTitle"[^>]*>([^<]*)<', dom)
    title = html.unescape(title.group(1)) if title else None
    check(title == "Already printing" and builds == 1,
          "Print pressed again while a print is under way is refused, not queued (%r, %r cards asked)" % (title, builds))


# How many identity fill-ins (name, LRN, age, sex, grade, section) of the
# cards under `root` hold more text than their line shows; `measure` lays the
# print container out as for printing first.
OVERFLOWING = """(function (root, measure) {
  if (measure) document.body.classList.add("pvl-measuring");
  var fills = Array.prototype.slice.call(document.querySelectorAll(root + " .sf9-idline > .sf9-fill"));
  var over = fills.filter(function (f) { return f.scrollWidth > f.clientWidth + 1; }).length;
  if (measure) document.body.classList.remove("pvl-measuring");
  return [fills.length, over];
})"""


def check_long_names_fit(page, work, args, form):
    """The longest name the page takes stays on its own line of the card, on
    the screen and in print: it never runs over "Age:" and "Sex:"."""
    doc_path, names_path, payload_path, html_path = (os.path.join(work, "long-" + form + n)
                                                     for n in (".doc.json", ".names.json", ".payload.json", ".html"))
    subprocess.run(["node", os.path.join(HERE, "print_section.js"), os.path.join(args.samples, form + ".json"),
                    doc_path, names_path, payload_path], check=True)
    subprocess.run([args.tool, "render", "--raw", payload_path, html_path], check=True, capture_output=True)
    with open(doc_path, encoding="utf-8") as f:
        doc_text = f.read()
    with open(html_path, encoding="utf-8") as f:
        cards = f.read()
    collect = "window.__R = window.__R || []; window.__R.push("
    mock = {
        "settings": {"paper": "letter", "welcomed": True},
        "init": {"current_file_path": "/tmp/long.psf9", "current_file_content": doc_text, "from_legacy": False,
                 "config": {}, "recent": []},
        "html": cards, "title": "SF9",
        "steps": [{"click": "#tab-cards", "wait": 1000},
                  {"eval": collect + OVERFLOWING + "('#paper', false))", "wait": 100},
                  {"click": "#actPrint", "wait": 300}, {"click": ".dlg-actions .primary", "wait": 1500},
                  {"eval": collect + OVERFLOWING + "('#printAll', true))"}],
    }
    got = harness.run_steps(page, os.path.join(work, "long-%s.html" % form), mock, budget_ms=15000)
    check(got is not None and got[0][0] > 0 and got[0][1] == 0 and got[1][0] > 0 and got[1][1] == 0,
          "%s: the longest name keeps to its line on the card shown and printed "
          "([fill-ins, overflowing] on screen and in print: %r)" % (form, got))


if __name__ == "__main__":
    sys.exit(main())
