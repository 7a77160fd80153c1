#!/usr/bin/env python3
"""The page's guards in headless Chromium with the stand-in bridge: refused
grades and days marked and named before printing and exporting, "Go there"
landing on the cell with its text selected, the learner keys on the whole
screen, the learner kept between Grades and Cards, the import's review, an
import that adds nobody leaving the section clean, the export's message
naming the folder, and LRNs that repeat, are short or were cut marked on the
Learners tab and named by learner, with names isolated for the text direction;
an open whose acceptance fails is given back, and one whose acceptance never
comes leaves the page as it was, ready for another open; the updater's
sentences end with one full stop; a text longer than a workbook cell holds is
named before exporting; a section at the bounds grows no further.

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


def run(page, work, name, doc, steps, answers=None, rejects=()):
    """Opens `doc` in the page (None: the page starts at home), runs the script
    steps (each may push results with COLLECT) and answers the list of
    results, or None. The calls named in `rejects` fail at once; a step may
    name calls in window.__MOCK__.unanswered, which then never settle."""
    init = {"current_file_path": "/tmp/" + name + ".psf9", "current_file_content": json.dumps(doc),
            "from_legacy": False} if doc is not None else {"open_home": True}
    mock = {"init": dict(init, config={}, recent=[]),
            "answers": answers or {}, "rejects": list(rejects),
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
    body = body.replace("\u2068", "").replace("\u2069", "")  # names are isolated for the text direction
    check(title == "Check these learners", "the import lists what needs a look (%r)" % title)
    check("Lim, Dan: the LRN 123456789012 is also Cruz, Ben's" in body, "a repeated LRN is named (%r)" % body)
    check("Go, Eve: the LRN 12345 has 5 digits, not 12 digits; no birth date" in body, "a short LRN and a missing birth date")
    check(status.startswith("0 learners imported") and closed and titles_after == "",
          "importing the same register again changes nothing and leaves the section clean (%r %r)" % (status, titles_after))


def lrn_marked_and_named(page, work):
    """LRNs that repeat, are short or were cut on import are marked on the
    Learners tab and named by learner before printing and exporting; Go there
    lands on the LRN with its text selected, and a changed LRN loses its mark.
    Names are quoted isolated for the text direction, and a name typed with
    what looks like a tag goes to the cards as typed."""
    doc = section(learner(1, "Cruz, Ben", lrn="123456789012"),
                  learner(2, "\u202eSantos, Ana", sex="F", lrn="123456789012"),
                  learner(3, "Lim, Dan", lrn="12345"),
                  learner(4, "Go, Eve", lrn="108765432109", lrn_cut={"digits": 14, "lrn": "108765432109"}),
                  learner(5, "Reyes, Cara", lrn="108765432110"))
    marks = ("Array.from(document.querySelectorAll('#learnerTable input.not-number')).map(i => "
             "[i.dataset.lrn, i.title])")
    r = run(page, work, "lrn", doc, [
        BY_ID + "('tab-learners').click()",
        COLLECT + "(" + marks + ")",
        BY_ID + "('actPrint').click()",
        COLLECT + "(" + BY_ID + "('dlgTitle').textContent, " + BY_ID + "('dlgBody').textContent, "
        "!!window.__MOCK_CALLS__.find(c => c[0] === 'build_output'))",
        "document.querySelector('#dlgActions .primary').click()",
        "var a = document.activeElement; " + COLLECT + "(a.dataset.lrn, a.selectionStart, a.selectionEnd, a.value, "
        "!" + BY_ID + "('learnerTable').closest('[data-panel]').hidden)",
        "var a = document.activeElement; a.value = '108765432100'; a.dispatchEvent(new Event('input', {bubbles: true}))",
        COLLECT + "(" + marks + ")",
        BY_ID + "('actExport').click()",
        COLLECT + "(" + BY_ID + "('dlgBody').textContent)",
        "document.querySelector('#dlgActions button').click()",
        "var n = document.querySelector('#learnerTable input[aria-label=\"Name (Last, First Middle) of learner 5\"]'); "
        "n.value = 'REYES, CARA <JR>'; n.dispatchEvent(new Event('input', {bubbles: true}))",
        "document.querySelectorAll('#learnerTable input[data-lrn]').forEach(function (i, k) { "
        "i.value = '10876543220' + k; i.dispatchEvent(new Event('input', {bubbles: true})); })",
        BY_ID + "('actPrint').click()",
        "document.querySelector('#dlgActions .primary').click()",
        "var call = window.__MOCK_CALLS__.find(c => c[0] === 'build_output'); " +
        COLLECT + "(call ? call[1][1].learners.map(l => l.name) : null, " + marks + ")",
    ])
    if not check(r is not None and len(r) == 13, "the LRN steps ran (%r)" % (r if r is None else len(r))):
        return
    before, title, body, printed, focused, start, end, value, on_learners, after, export_body, names, marks_after = r
    check([m[0] for m in before] == ["L1", "L2", "L3", "L4"], "the repeated, short and cut LRNs are marked (%r)" % before)
    titles = dict(before)
    check("also the LRN of 2. \u2068\u202eSantos, Ana\u2069" in titles.get("L1", ""),
          "a repeated LRN's mark names the other learner, isolated (%r)" % titles.get("L1"))
    check("not 12 digits (it has 5)" in titles.get("L3", "") and "register's 14 digits" in titles.get("L4", ""),
          "a short LRN and a cut one say why (%r %r)" % (titles.get("L3"), titles.get("L4")))
    check(title == "Check these entries first" and not printed, "Print first names the LRNs (%r)" % title)
    plain = body.replace("\u2068", "").replace("\u2069", "")
    for named in ("1. Cruz, Ben \u2014 LRN: \u201c123456789012\u201d is also the LRN of 2. \u202eSantos, Ana",
                  "2. \u202eSantos, Ana \u2014 LRN: \u201c123456789012\u201d is also the LRN of 1. Cruz, Ben",
                  "3. Lim, Dan \u2014 LRN: \u201c12345\u201d is not 12 digits (it has 5)",
                  "4. Go, Eve \u2014 LRN: \u201c108765432109\u201d is only the first 12 of the register's 14 digits"):
        check(named in plain, "the check names %r" % named)
    check("Reyes, Cara" not in body, "a learner with a right LRN is not named")
    check("2. \u2068\u202eSantos, Ana\u2069 \u2014" in body and "\u201c\u2068123456789012\u2069\u201d" in body,
          "names and values in the check are isolated")
    check(focused == "L1" and on_learners and start == 0 and end == len(value) == 12,
          "Go there opens the Learners tab on the first LRN, its text selected (%r %r %r-%r)" % (focused, on_learners, start, end))
    check([m[0] for m in after] == ["L3", "L4"], "a changed LRN loses its mark, and so does the other of the pair (%r)" % after)
    check("Lim, Dan" in export_body and "Go, Eve" in export_body and "Cruz, Ben" not in export_body,
          "Export names the LRNs still wrong (%r)" % export_body)
    check(names is not None and names[4] == "<span>REYES, CARA &lt;JR&gt;</span>",
          "a name typed with a tag goes to the cards as typed (%r)" % (names and names[4]))
    check(marks_after == [], "with every LRN right, nothing is marked and printing goes on (%r)" % marks_after)


def verdict_lost(page, work):
    """An accept that fails (the call rejects, or answers an error): the page
    shows what it showed before and gives the waiting open back, so its lock
    does not outlive it."""
    rows = [("rejected", {}, ["accept_document"]),
            ("refused", {"accept_document": {"status": "error", "message": "Not waiting."}}, [])]
    for name, answers, rejects in rows:
        r = run(page, work, "lost-" + name, section(learner(1, "Cruz, Ben")), [
            COLLECT + "(window.__MOCK_CALLS__.map(c => c[0] + ' ' + c[1][0]), " + BY_ID + "('dlgTitle').textContent, "
            "!!document.querySelector('#editor:not([hidden])'))",
        ], answers=answers, rejects=rejects)
        if not check(r is not None and len(r) == 3, "the %s verdict's steps ran (%r)" % (name, r)):
            continue
        calls, title, editing = r
        path = "/tmp/lost-%s.psf9" % name
        check("refuse_document " + path in calls, "a %s accept gives the open back (%r)" % (name, calls))
        check(title == "Not opened" and not editing, "a %s accept leaves the section unshown (%r, %r)"
              % (name, title, editing))


def verdict_never_comes(page, work):
    """An accept that never answers (the bridge has no time-out): the section
    is not shown and the page keeps what it showed, home or the section open
    before, without a word; it has nothing to give back, as the application
    drops an open still waiting at its next one. Another open then goes
    through."""
    other = "/tmp/never-other.psf9"
    opened = {"status": "success", "filepath": other, "content": json.dumps(section(learner(1, "Lim, Dan"))),
              "from_legacy": False, "config": {}, "recent": []}
    ctrl_o = "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'o', ctrlKey: true, bubbles: true}))"
    seen = ("var t = window.__MOCK_CALLS__.filter(c => c[0] === 'set_window_title'); " + COLLECT +
            "({calls: window.__MOCK_CALLS__.map(c => c[0]), home: !" + BY_ID + "('home').hidden, editor: !" +
            BY_ID + "('editor').hidden, told: !" + BY_ID + "('modal').hidden, title: t.length ? t[t.length - 1][1][0] : null})")
    rows = [("home", None, {"home": True, "editor": False, "told": False, "title": None}),
            ("editing", section(learner(1, "Cruz, Ben")),
             {"home": False, "editor": True, "told": False, "title": "never-editing.psf9"})]
    for name, doc, before in rows:
        r = run(page, work, "never-" + name, doc, [
            "window.__MOCK__.unanswered = ['accept_document']; " + ctrl_o,
            seen,
            "window.__MOCK__.unanswered = []; " + ctrl_o,
            seen,
        ], answers={"open_file_dialog": opened})
        if not check(r is not None and len(r) == 2, "the unanswered verdict's steps from %s ran (%r)" % (name, r)):
            continue
        waiting, after = r
        check(waiting["calls"].count("accept_document") == (1 if doc is None else 2),
              "from %s, the open asks for its acceptance (%r)" % (name, waiting["calls"]))
        check("refuse_document" not in waiting["calls"], "from %s, an accept still waiting is not given back by the page (%r)"
              % (name, waiting["calls"]))
        shown = dict((k, waiting[k]) for k in before)
        check(shown == before, "from %s, the page shows what it showed, without a word (%r)" % (name, shown))
        check(after["editor"] and not after["home"] and not after["told"] and after["title"] == "never-other.psf9",
              "from %s, the next open is shown (%r)" % (name, after))


def long_text_named_before_export(page, work):
    """A text longer than a workbook cell holds is named before exporting,
    and the export goes on only when the teacher says so."""
    doc = section(learner(1, "Cruz, Ben"))
    doc["section"]["school"] = {"name": "S" * 40000}
    r = run(page, work, "long-text", doc, [
        BY_ID + "('actExport').click()",
        COLLECT + "(" + BY_ID + "('dlgBody').textContent, document.querySelector('#dlgActions .primary').textContent)",
        "document.querySelectorAll('#dlgActions button')[1].click()",
        COLLECT + "(window.__MOCK_CALLS__.filter(c => c[0] === 'export_output').length)",
    ], answers={"export_output": {"ok": True, "path": "/tmp/grades.xlsx", "message": "Saved grades.xlsx"}})
    if not check(r is not None and len(r) == 3, "the long-text steps ran (%r)" % r):
        return
    body, primary, exported = r
    check("A workbook cell holds at most 32,767 characters, so only the first 32,767 of these are exported: "
          "the school name (40,000 characters)." in body, "the school name is named (%r)" % body)
    check(primary == "Cancel", "the question defaults to not exporting (%r)" % primary)
    check(exported == 1, "the export goes on when asked (%r)" % exported)


def section_grows_no_further(page, work):
    """A section at the bounds takes no more learners, learning areas or
    grading periods: what the page saves always opens again."""
    doc = section(*[learner(i, "Learner %d" % i) for i in range(1, 1001)])
    doc["section"].update(form="shs", periods=["Q1", "Q2"], areas=[{"key": "a%d" % i, "label": "A"} for i in range(50)])
    told = COLLECT + "(" + BY_ID + "('dlgBody').textContent); document.querySelector('#dlgActions .primary').click()"
    r = run(page, work, "full", doc, [
        BY_ID + "('tab-areas').click()",
        BY_ID + "('addLearner').click()", told,
        BY_ID + "('addArea').click()", told,
        "var p = document.querySelector('#areaExtra input'); p.value = Array.from({length: 13}, (_, i) => 'P' + i).join(', '); "
        "p.dispatchEvent(new Event('change'))", told,
        COLLECT + "(document.querySelector('#areaExtra input').value, " + BY_ID + "('learnerTable').querySelectorAll('tbody tr').length)",
    ])
    if not check(r is not None and len(r) == 5, "the full-section steps ran (%r)" % (r if r is None else r[:5])):
        return
    check(r[0] == "This section already has 1,000 learners, as many as a section holds.", "no learner is added (%r)" % r[0])
    check(r[1] == "This section already has 50 learning areas, as many as a section holds.", "no area is added (%r)" % r[1])
    check(r[2] == "A section has at most 12 grading periods.", "13 periods are refused (%r)" % r[2])
    check(r[3] == "Q1, Q2" and r[4] == 1000, "the periods and learners are as they were (%r, %r)" % (r[3], r[4]))


def update_errors_end_once(page, work):
    """The updater's sentences end with their own full stop: the page adds one
    only to a text that has none."""
    cases = [("The downloaded update did not match its checksum and was deleted.",
              "The update did not work: The downloaded update did not match its checksum and was deleted."),
             ("Is the network there?", "The update did not work: Is the network there?"),
             ("no answer", "The update did not work: no answer."),
             ("", "The update did not work: unknown failure.")]
    steps = []
    for error, _ in cases:
        steps.append("window.ParvelaUpdater.onState({status: 'error', error: %s}); " % json.dumps(error) +
                     COLLECT + "(" + BY_ID + "('updateText').textContent)")
    r = run(page, work, "update-errors", None, steps, answers={"get_update_state": {"status": "idle"}})
    if not check(r is not None and len(r) == len(cases), "the update steps ran (%r)" % r):
        return
    for (error, want), got in zip(cases, r):
        check(got == want, "the updater's %r is shown as %r (%r)" % (error, want, got))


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
    lrn_marked_and_named(page, work)
    verdict_lost(page, work)
    verdict_never_comes(page, work)
    long_text_named_before_export(page, work)
    section_grows_no_further(page, work)
    update_errors_end_once(page, work)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
