#!/usr/bin/env python3
"""The page's guards in headless Chromium with the stand-in bridge: refused
grades and days marked and named before printing and exporting, "Go there"
landing on the cell with its text selected, the learner keys on the whole
screen, the learner kept between Grades and Cards, the import's review, an
import that adds nobody leaving the section clean, and the export's message
naming the folder.

usage: page_guards.py --page <page.html>"""
import argparse
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
import harness  # noqa: E402
from e2e_checks import check, failures  # noqa: E402

BY_ID = "document.getElementById"
COLLECT = "window.__R = window.__R || []; window.__R.push"


def run(page, work, name, doc, steps, answers=None):
    """Opens `doc` in the page, runs the script steps (each may push results
    with COLLECT) and answers the list of results, or None."""
    mock = {"init": {"current_file_path": "/tmp/" + name + ".psf9", "current_file_content": json.dumps(doc),
                     "from_legacy": False, "config": {}, "recent": []},
            "answers": answers or {},
            "steps": [{"wait": 300}] + [{"eval": s, "wait": 400} for s in steps]}
    return harness.run_steps(page, os.path.join(work, name + ".html"), mock)


def section(*learners):
    return {"parvela_sf9": {"version": 1}, "section": {"form": "k10", "months": ["Jun", "Jul"]},
            "next_id": len(learners) + 1, "learners": list(learners)}


def learner(i, name, **fields):
    out = {"id": "L%d" % i, "name": name, "sex": "M", "lrn": "12345678901%d" % i, "birth": "2014-01-01"}
    out.update(fields)
    return out


def alt_key(key):
    return ("document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key: '%s', altKey: true, "
            "bubbles: true}))" % key)


def refused_and_named(page, work):
    doc = section(learner(1, "Cruz, Ben", grades={"fil": [150, 80, 80], "math": ["9O"]},
                          attendance={"days": [20, 32], "present": [21, 3]}),
                  learner(2, "Santos, Ana", sex="F", grades={"fil": [80, 80, 80]}))
    r = run(page, work, "refused", doc, [
        BY_ID + "('tab-grades').click()",
        COLLECT + "(document.querySelectorAll('#gradeTable input.not-number, #attTable input.not-number').length)",
        BY_ID + "('actPrint').click()",
        COLLECT + "(" + BY_ID + "('dlgTitle').textContent, " + BY_ID + "('dlgBody').textContent, "
        "!!window.__MOCK_CALLS__.find(c => c[0] === 'build_output' && c[1][0] === 'set'))",
        "document.querySelector('#dlgActions .primary').click()",
        "var a = document.activeElement; " + COLLECT + "(a.dataset.bind, a.selectionStart, a.selectionEnd, a.value.length, "
        "document.querySelector('[data-out=\"final:fil\"]').textContent, document.querySelector('[data-out=\"ga\"]').textContent, "
        "document.querySelector('[data-out=\"att-days\"]').textContent)",
        BY_ID + "('actExport').click()",
        COLLECT + "(" + BY_ID + "('dlgBody').textContent)",
        "document.querySelectorAll('#dlgActions button')[1].click()",
        COLLECT + "(" + BY_ID + "('status').textContent)",
    ], answers={"export_output": {"ok": True, "path": "/home/t/Grade 4/grades.xlsx", "message": "Saved grades.xlsx"}})
    if not check(r is not None and len(r) == 13, "the refused-entry steps ran (%r)" % (r if r is None else len(r))):
        return
    marked, title, body, printed, bind, start, end, length, final, ga, days, export_body = r[:12]
    check(marked == 4, "the grid marks the two refused grades and two refused days of the learner shown (%r)" % marked)
    check(title == "Check these entries first" and not printed, "Print first names the refused entries (%r)" % title)
    for named in ("Cruz, Ben", "Filipino, Term 1", "150", "Mathematics, Term 1", "9O", "School days, Jul", "32",
                  "Days present, Jun", "21"):
        check(named in body, "the list names %r" % named)
    check("Santos, Ana" not in body, "a learner without refused entries is not named")
    check(bind == "grade:fil:0" and start == 0 and end == length == 3,
          "Go there focuses the 150 with its text selected (%r %r-%r)" % (bind, start, end))
    check(final == "" and ga == "" and days == "", "the final grade, general average and day total stay blank")
    check("Cruz, Ben" in export_body, "Export names the refused entries too")
    export_message = r[12] if len(r) > 12 else ""
    check(export_message == "Saved grades.xlsx in the folder /home/t/Grade 4.",
          "going on exports, and the message names the folder (%r)" % export_message)


def learner_keys(page, work):
    doc = section(learner(1, "Cruz, Ben"), learner(2, "Lim, Dan"), learner(3, "Santos, Ana", sex="F"))
    r = run(page, work, "keys", doc, [
        BY_ID + "('tab-grades').click()",
        BY_ID + "('copyDays').focus(); " + alt_key("ArrowDown"),
        COLLECT + "(" + BY_ID + "('gridLearner').value)",
        BY_ID + "('gridLearner').focus(); " + alt_key("ArrowDown"),
        COLLECT + "(" + BY_ID + "('gridLearner').value)",
        BY_ID + "('tab-cards').click()",
        COLLECT + "(" + BY_ID + "('prevLearner').value)",
        BY_ID + "('prevNext').focus(); " + alt_key("ArrowUp"),
        COLLECT + "(" + BY_ID + "('prevLearner').value)",
        BY_ID + "('tab-grades').click()",
        COLLECT + "(" + BY_ID + "('gridLearner').value)",
    ])
    check(r == ["L2", "L3", "L3", "L2", "L2"],
          "Alt+Down and Alt+Up change the learner from a button or a list, and Grades and Cards keep the learner (%r)" % r)


def import_review(page, work):
    doc = section(learner(1, "Cruz, Ben", lrn="123456789012"))
    register = {"ok": True, "sheet": "s", "form": "sf1", "header": {"name": "San Isidro ES"}, "filename": "sf1.xlsx",
                "columns": {"lrn": "A", "name": "C", "sex": "G", "birth": "H"},
                "learners": [{"row": 7, "name": "Lim, Dan", "sex": "M", "lrn": "123456789012", "age": "", "birth": "41702"},
                             {"row": 8, "name": "Go, Eve", "sex": "F", "lrn": "12345", "age": "", "birth": ""}]}
    titles = "window.__MOCK_CALLS__.filter(c => c[0] === 'set_window_title').map(c => JSON.stringify(c[1])).join(' ')"
    r = run(page, work, "import", doc, [
        BY_ID + "('importRegister').click()",
        COLLECT + "(" + BY_ID + "('dlgTitle').textContent, " + BY_ID + "('dlgBody').textContent)",
        "document.querySelector('#dlgActions .primary').click(); " + BY_ID + "('actSave').click()",
        "window.__MOCK_CALLS__.length = 0; " + BY_ID + "('importRegister').click()",
        COLLECT + "(" + BY_ID + "('status').textContent, " + BY_ID + "('modal').hidden, " + titles + ")",
    ], answers={"read_sf1_dialog": register,
                "save_data_to_path": {"status": "success", "filepath": "/tmp/import.psf9", "recent": []}})
    if not check(r is not None and len(r) == 5, "the import steps ran (%r)" % (r if r is None else len(r))):
        return
    title, body, status, closed, titles_after = r
    check(title == "Check these learners", "the import lists what needs a look (%r)" % title)
    check("Lim, Dan: the LRN 123456789012 is also Cruz, Ben's" in body, "a repeated LRN is named (%r)" % body)
    check("Go, Eve: the LRN 12345 has 5 digits, not 12 digits; no birth date" in body, "a short LRN and a missing birth date")
    check(status.startswith("0 learners imported") and closed and titles_after == "",
          "importing the same register again changes nothing and leaves the section clean (%r %r)" % (status, titles_after))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    args = parser.parse_args()
    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    work = tempfile.mkdtemp(prefix="sf9-page-guards-")
    refused_and_named(page, work)
    learner_keys(page, work)
    import_review(page, work)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
