#!/usr/bin/env python3
"""The cards printed from the real window under Xvfb, through the same
WebKitGTK print operation the teacher's Print gives the print window, set up
by the window with the page's paper and no margins.

A test build prints each print into a folder as a PDF, with no print window
(SF9_TEST_PRINT_PDF: compiled into test builds only). For each card form and
each paper, a section of four learners (every grade, a missing term, no grade,
the longest name and comments) is printed from the page's Print question:
exactly two pages per learner, each the paper's size, none blank, in learner
order, and the section is not marked changed by printing. The section styles
its learning areas "Georgia, serif", a family few machines have. Then the print
window itself opens on the page's paper with no margins (the setup the window
handed over, read back from the operation: SF9_TEST_PRINT_SETUP).

With --font-packages the application sees only the fonts of those Debian
packages (the fonts our package depends on), through a fontconfig file of the
test's own with the system's rules and without the package's: every font the
PDFs embed is of that set, and the card's text, all of serif families, prints
in none of its monospace or sans-serif faces (the window names the package's
faces for the generic families itself, as a run from the build tree has no
package rules either). The cards take two sheets each whatever their faces.

usage: print_window_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                           --samples <card_render/testdata> [--forms k10,shs] [--papers a4,letter]
                           [--font-packages fonts-liberation2]"""
import argparse
import html
import json
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import Window, bare_fonts  # noqa: E402
from e2e_checks import check, finish_run, pdf_pages, press_until_gone, wait_until  # noqa: E402

FORMS = ["k10", "shs", "shs_sem", "shs_type"]
# The paper's size in points, as pdfinfo tells it.
PAPERS = {"a4": (595.28, 841.89), "letter": (612, 792), "folio": (612, 936), "legal": (612, 1008)}
SETUP = {"a4": ("iso_a4", 210, 297), "legal": ("na_legal", 215.9, 355.6)}


def page_sizes(pdf):
    out = subprocess.run(["pdfinfo", "-f", "1", "-l", "999", pdf], capture_output=True, text=True).stdout
    return [tuple(float(n) for n in m) for m in re.findall(r"Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", out)]


def page_text(pdf, page):
    out = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", pdf, "-"],
                         capture_output=True, text=True).stdout
    return " ".join(out.split())


def written(pdf):
    """The PDF's page count once the file is whole (GTK writes it as it goes)."""
    if not os.path.exists(pdf) or os.path.getsize(pdf) == 0:
        return None
    with open(pdf, "rb") as f:
        f.seek(max(0, os.path.getsize(pdf) - 64))
        if b"%%EOF" not in f.read():
            return None
    return pdf_pages(pdf)


def words(pdf, page):
    """The words of one page with their boxes: (text, x_min, y_min, x_max, y_max)."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                         capture_output=True, text=True).stdout
    found = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out)
    return [(html.unescape(t), float(a), float(b), float(c), float(d)) for a, b, c, d, t in found]


def name_overruns(pdf, page, name):
    """The words of `name` on page one that reach past the start of "Age:" on
    their line: a name that runs over the fields beside it."""
    ws = words(pdf, page)
    ages = [w for w in ws if w[0] == "Age:"]
    if not ages:
        return ["no Age:"]
    age = ages[0]
    mine = set(name.split())
    return [w[0] for w in ws if w[0] in mine and w[3] > age[1] and w[2] < age[4] + 20]


def embedded_fonts(pdf):
    """The PostScript names of the fonts a PDF embeds, without subset tags."""
    out = subprocess.run(["pdffonts", pdf], capture_output=True, text=True).stdout.splitlines()[2:]
    return {line.split()[0].split("+", 1)[-1] for line in out if line.split()}


def check_cards(pdf, what, paper, names, fonts=None):
    if fonts is not None:
        # The card's own blackletter face travels inside the card.
        others = sorted(f for f in embedded_fonts(pdf) if f not in fonts and not f.startswith("PirataOne"))
        check(not others, "%s: every font printed is of the bare set (others: %s)" % (what, others))
        # Every family the card names is a serif one: its own "Times New
        # Roman" and its areas' "Georgia, serif".
        unlike = sorted(f for f in embedded_fonts(pdf) if "Mono" in f or "Sans" in f)
        check(not unlike, "%s: the card's serif text prints in no monospace or sans-serif face (%s)" % (what, unlike))
    pages = pdf_pages(pdf)
    if not check(pages == 2 * len(names), "%s: two pages per learner (%r pages for %d)" % (what, pages, len(names))):
        return
    want = PAPERS[paper]
    sizes = page_sizes(pdf)
    off = [i + 1 for i, s in enumerate(sizes) if abs(s[0] - want[0]) > 1 or abs(s[1] - want[1]) > 1]
    check(len(sizes) == pages and not off, "%s: every page is %s (pages off: %s, %r)" % (what, paper, off, sizes[:1]))
    texts = [page_text(pdf, p) for p in range(1, pages + 1)]
    blank = [i + 1 for i, t in enumerate(texts) if len(t) < 20]
    check(not blank, "%s: no blank page (blank: %s)" % (what, blank))
    # Page one carries the learner's name, page two (the attendance record) none.
    keys = [n.split(",")[0].upper() for n in names]
    order = []
    for k in range(len(names)):
        one, two = texts[2 * k].upper(), texts[2 * k + 1].upper()
        named = [j for j in range(len(names)) if keys[j] in one]
        if named != [k] or "ATTENDANCE" not in two or any(key in two for key in keys):
            order.append(k + 1)
    check(not order, "%s: page one of learner k on sheet 2k-1, page two on 2k (out of order: %s)" % (what, order))
    longest = max(range(len(names)), key=lambda k: len(names[k]))
    over = name_overruns(pdf, 2 * longest + 1, names[longest])
    check(not over, "%s: the longest name keeps to its own line, left of \"Age:\" (over it: %s)" % (what, over))


def print_section(w, folder, section, what):
    """Prints every learner from the page's Print question; answers the PDF."""
    title = wait_until(lambda: (w.title() or "").startswith(os.path.basename(section)), 90, 0.2)
    if not check(title is not None, "%s: the section opens (%r)" % (what, w.title())):
        return None
    before = w.title()
    if not check(w.press("ctrl+p") is not None, "%s: Print shows its question" % what):
        return None
    w.keys("Return")
    pdf = os.path.join(folder, "print-1.pdf")
    done = wait_until(lambda: written(pdf), 90, 0.3)
    if not check(done, "%s: the print is written to PDF through the window's print operation" % what):
        return None
    # A section the Print question changed is marked before its cards are
    # even asked for: by the time the PDF is whole the title says so.
    check(w.title() == before, "%s: printing leaves the section unchanged (%r, was %r)" % (what, w.title(), before))
    return pdf


def print_window(args, w, section, paper):
    """The print window as the teacher meets it: opened on the page's paper
    with no margins, then closed without printing."""
    report = os.path.join(w.root, "setup-%s.jsonl" % paper)
    w.env.pop("SF9_TEST_PRINT_PDF", None)
    w.env["SF9_TEST_PRINT_SETUP"] = report
    w.write_config({"recent_files": [], "settings": {"welcomed": True, "paper": paper}})
    w.start(section)
    try:
        if not check(wait_until(lambda: (w.title() or "").startswith(os.path.basename(section)), 90, 0.2),
                     "the section opens for the print window"):
            return
        check(w.press("ctrl+p") is not None, "Print shows its question")
        w.keys("Return")
        title = w.dialog_title(30)
        check(title is not None, "the print window opens (%r)" % title)
        lines = [json.loads(line) for line in (open(report).read().splitlines() if os.path.exists(report) else [])]
        name, width, height = SETUP[paper]
        got = lines[-1] if lines else {}
        check(len(lines) == 1 and got.get("paper") == name and abs(got.get("width_mm", 0) - width) < 0.1
              and abs(got.get("height_mm", 0) - height) < 0.1,
              "the print window is handed the page's paper %s (%r)" % (paper, got))
        check(got.get("margins_mm") == [0, 0, 0, 0] and got.get("scale") == 100,
              "the print window is handed no margins at 100%% (%r)" % got)
        if title:
            press_until_gone(lambda *a: w.x(*a).returncode, title, key="Escape", proc=w.proc)
        # Closed without printing, the page prints again: the first print is
        # over once the window has drawn itself again without the print window.
        w.settle()
        check(w.press("ctrl+p") is not None, "Print shows its question again")
        w.keys("Return")
        again = w.dialog_title(30)
        check(again is not None, "after the print window is closed, Print opens it again (%r)" % again)
        if again:
            press_until_gone(lambda *a: w.x(*a).returncode, again, key="Escape", proc=w.proc)
    finally:
        w.stop()


def main():
    parser = argparse.ArgumentParser()
    for name in ("--out", "--xwin", "--tool", "--page", "--samples"):
        parser.add_argument(name, required=True)
    parser.add_argument("--forms", default=",".join(FORMS))
    parser.add_argument("--papers", default=",".join(PAPERS))
    parser.add_argument("--font-packages")
    args = parser.parse_args()
    w = Window(args.out, args.xwin, args.tool, args.page, "sf9-print-window-")
    print("working in", w.root, flush=True)
    fonts = None
    if args.font_packages:
        w.env["FONTCONFIG_FILE"], fonts = bare_fonts(w.root, args.font_packages.split(","))
        serif = subprocess.run(["fc-match", "serif"], env=w.env, capture_output=True, text=True).stdout.strip()
        print("only the fonts of %s: %s; fontconfig's own serif is %s"
              % (args.font_packages, ", ".join(sorted(fonts)), serif), flush=True)
    started = time.monotonic()
    try:
        for form in args.forms.split(","):
            doc_json, names_json = (os.path.join(w.root, form + n) for n in (".doc.json", ".names.json"))
            subprocess.run(["node", os.path.join(HERE, "print_section.js"), os.path.join(args.samples, form + ".json"),
                            doc_json, names_json], check=True)
            names = json.load(open(names_json, encoding="utf-8"))
            section = os.path.join(w.root, "Print %s.psf9" % form)
            w.run_tool(["doc", "write", doc_json, section])
            for paper in args.papers.split(","):
                what = "%s on %s" % (form, paper)
                folder = os.path.join(w.root, "pdf-%s-%s" % (form, paper))
                os.makedirs(folder)
                w.env["SF9_TEST_PRINT_PDF"] = folder
                w.write_config({"recent_files": [], "settings": {"welcomed": True, "paper": paper}})
                w.start(section)
                try:
                    pdf = print_section(w, folder, section, what)
                finally:
                    w.stop()
                if pdf:
                    check_cards(pdf, what, paper, names, fonts)
        print_window(args, w, section, "legal")
        print_window(args, w, section, "a4")
    finally:
        w.stop()
    print("took %.0f s" % (time.monotonic() - started))
    return finish_run(w.root, logs=("app-output.txt",))


if __name__ == "__main__":
    sys.exit(main())
