#!/usr/bin/env python3
"""The teacher's page end to end, in the real window under Xvfb, driven by
keys as a teacher drives it: a new section, learners imported from the School
Form 1 fixture through the open dialog, the two wrong LRNs that the check
before exporting names replaced, grades typed for two learners, the computed
final grades and general average seen, saved through the save dialog, the
window closed, started again and the section reopened from the
recent list, the cards printed to PDF (two pages per learner, pictures kept)
and the grades exported and read back with openpyxl.

usage: page_e2e.py --out <build/out> --xwin <sf9-xwin> --tool <sf9-tool> --page <page.html>
                   --fixtures <register_import/testdata> [--shots <folder>]"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
from window import page_test_window  # noqa: E402
from e2e_checks import check, pdf_pages, wait_until  # noqa: E402
from teacher_view import read_doc  # noqa: E402

# Typed into the grid row by row: eleven areas with inputs (MAPEH is computed).
FIRST = [[85, 86, 87]] * 11
SECOND = [[74, 75, 74]] + [[80, 80, 80]] * 6 + [[80, 81, 80], [79, 80, 80], [80, 80, 80], [80, 80, 80]]
# The LRNs typed in place of the register's wrong ones.
NEW_LRNS = ("108765432999", "108765432998")
AREAS = ["fil", "eng", "math", "sci", "ap", "esp", "tle", "music", "arts", "pe", "health"]


def half_up(x):
    import math
    return math.floor(x + 0.5 + 1e-9)


def expected(typed):
    finals = {k: half_up(sum(t) / 3) for k, t in zip(AREAS, typed)}
    parts = [typed[AREAS.index(k)] for k in ("music", "arts", "pe", "health")]
    mapeh = [half_up(sum(p[i] for p in parts) / 4) for i in range(3)]
    finals["mapeh"] = half_up(sum(mapeh) / 3)
    counted = [finals[k] for k in AREAS[:7]] + [finals["mapeh"]]
    return finals, half_up(sum(counted) / len(counted))


def type_grades(w, typed):
    w.press("alt+4", seconds=10)  # the grid, its first grade cell focused
    # One run of keys: giving the window the focus again between values
    # could cost a key while the page is still taking the last ones.
    chords = []
    for row in typed:
        for value in row:
            chords += list(str(value)) + ["Tab"]
    w.press(*chords)


def main():
    args, w, shots = page_test_window("sf9-page-e2e-")
    docs = os.path.join(w.root, "Documents")
    os.makedirs(docs)
    section = os.path.join(docs, "Grade 4 - Sampaguita.psf9")
    # The print window prints on its own paper (A4 here, with no printer
    # set up): the teacher picks the same paper in the page.
    w.write_config({"recent_files": [], "settings": {"welcomed": True, "paper": "a4"}})
    print("working in", w.root, flush=True)
    try:
        if not check(w.open(), "the window opens on the page"):
            return w.finish()
        w.shot(os.path.join(shots, "1-home.png"))
        w.press("Return")  # "New section" has the focus on an empty home
        w.keys("ctrl+i")
        check(w.choose_file(os.path.join(args.fixtures, "sf1.xlsx")), "the register is chosen in the open dialog")
        # The register repeats an LRN and lacks a birth date: the page lists them.
        check(w.wait_message(seconds=60), "the import's review shows")
        w.shot(os.path.join(shots, "2-import-review.png"))
        w.keys("Escape")
        w.wait_message(False)
        w.press("alt+2")
        w.shot(os.path.join(shots, "2-learners.png"))
        # The register's first boy's LRN was cut to the third boy's, and the
        # second boy's has 6 digits: the check before exporting leads to each.
        for lrn in NEW_LRNS:
            w.keys("ctrl+e")
            check(w.wait_message(), "exporting names a wrong LRN first")
            w.keys("Return")  # "Go to the first one": that LRN, its text selected
            w.wait_message(False)
            w.press(*lrn)

        type_grades(w, FIRST)
        w.press("alt+Down")
        type_grades(w, SECOND)
        w.shot(os.path.join(shots, "3-grades-second.png"))

        w.keys("ctrl+s")
        check(w.choose_file(section), "the section is named in the save dialog")
        check(wait_until(lambda: os.path.exists(section), 60) is not None, "the section is saved")
        title = wait_until(lambda: (w.title() or "").startswith("Grade 4 - Sampaguita.psf9"), 60)
        check(title is not None, "the title names the saved file without the unsaved mark (%r)" % w.title())

        _, doc = read_doc(w, section)
        register = json.load(open(os.path.join(args.fixtures, "sf1.xlsx.json"), encoding="utf-8"))
        check(len(doc["learners"]) == len(register["learners"]), "every learner of the register came in")
        sexes = "".join(l["sex"] for l in doc["learners"])
        check(sexes == "M" * sexes.count("M") + "F" * sexes.count("F"), "boys first, then girls (%s)" % sexes)
        check(not any(l["birth"].isdigit() for l in doc["learners"]), "birth serials became dates")
        check(doc["section"]["school"]["name"] == register["header"]["name"], "the register's school filled the section")
        first, second = doc["learners"][0], doc["learners"][1]
        check(first["grades"].get("fil") == [85, 86, 87], "the first learner's grades are stored as typed numbers")
        check(second["grades"].get("health") == [80, 80, 80], "the second learner's last grades are stored")
        check((first["lrn"], second["lrn"]) == NEW_LRNS, "the LRNs typed replaced the wrong ones (%r %r)"
              % (first["lrn"], second["lrn"]))

        w.shot(os.path.join(shots, "4-saved.png"))
        code = w.close()
        check(code == 0, "the window closes after its question (exit code %r)" % code)

        if not check(w.open(), "the window opens again"):
            return w.finish()
        w.keys("Return")  # the recent section's Open button has the focus
        opened = wait_until(lambda: (w.title() or "").startswith("Grade 4 - Sampaguita.psf9"), 60)
        check(opened is not None, "the section reopens from the recent list (%r)" % w.title())
        w.press("alt+5", seconds=60)  # the cards, drawn
        w.shot(os.path.join(shots, "5-card.png"))

        xlsx = os.path.join(w.root, "grades.xlsx")
        w.keys("ctrl+e")
        check(w.choose_file(xlsx), "the workbook is named in the save dialog")
        check(wait_until(lambda: os.path.exists(xlsx), 60) is not None, "the workbook is written")
        check_workbook(xlsx, first["name"], second["name"])

        print_to_pdf(w, shots, len(doc["learners"]))
        w.close()
    finally:
        w.stop()
    return w.finish()


def check_workbook(path, first_name, second_name):
    script = """
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], data_only=True)
print(json.dumps({name: [[c for c in row] for row in book[name].iter_rows(values_only=True)] for name in book.sheetnames}, default=str))
"""
    out = subprocess.run(["/usr/bin/python3", "-c", script, path], capture_output=True, text=True)
    if not check(out.returncode == 0, "openpyxl reads the workbook back (%s)" % out.stderr.strip()[-200:]):
        return
    sheets = json.loads(out.stdout)
    cells = {name: [[str(c) if c is not None else "" for c in row] for row in rows] for name, rows in sheets.items()}
    finals_first, ga_first = expected(FIRST)
    finals_second, ga_second = expected(SECOND)

    def row_of(name):
        for sheet, rows in cells.items():
            if "final" not in sheet.lower():
                continue
            for row in rows:
                if name in row:
                    return row
        return None

    a, b = row_of(first_name), row_of(second_name)
    check(a is not None and str(ga_first) in a, "the workbook holds the first learner's general average %s (%r)" % (ga_first, a))
    check(b is not None and str(finals_second["fil"]) in b and str(ga_second) in b,
          "the workbook holds the second learner's final grades and general average %s (%r)" % (ga_second, b))


def print_to_pdf(w, shots, learners):
    """Prints every card through the print window to a PDF file."""
    pdf = os.path.join(w.root, "output.pdf")
    w.press("alt+4")  # away from the cards, Print offers every learner
    w.keys("ctrl+p")
    # The page's print question: the paper chosen in the settings, then Print.
    check(w.wait_message(), "printing asks the page's print question")
    w.keys("Return")
    title = w.dialog_title(20)
    if not check(title is not None, "the print window opens"):
        return
    w.settle()
    w.shot(os.path.join(shots, "6-print-window.png"))
    print_dialog_to_file(w, title, pdf)
    done = wait_until(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0 and pdf_pages(pdf), 150, 1)
    got = pdf_pages(pdf) if done else None
    check(got == 2 * learners, "the PDF holds two pages per learner (%r for %d learners)" % (got, learners))
    if got:
        subprocess.run(["pdftoppm", "-r", "40", "-png", "-f", "1", "-l", "2", pdf, os.path.join(shots, "7-pdf")])


def print_dialog_to_file(w, title, pdf):
    """GTK's print window, by keys: the first printer of the list (on a
    machine without printers, Print to File, which writes output.pdf in the
    working folder; the list's only one), then Print. The window fills its
    list a moment after it shows: the teacher chooses and presses Print until
    the window goes."""
    for _ in range(10):
        w.press("Down", title=title, seconds=5)
        w.keys("Return", title=title)
        if w.x("gone", title, 3000).returncode == 0:
            return


if __name__ == "__main__":
    sys.exit(main())
