"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const checks = require("../lib/checks");
const documents = require("../lib/document");
const derived = require("../lib/derived");
const binds = require("../lib/binds");
const grades = require("../lib/grades");

// Each value as typed into a grade cell: counted as which grade, or refused
// (and why), or empty.
test("grade values accepted and refused", () => {
  const cases = [
    [59, "refused", "not a grade from 60 to 100"],
    [60, 60],
    [100, 100],
    [100.5, "refused", "not a grade from 60 to 100"],
    [-5, "refused", "not a grade from 60 to 100"],
    [150, "refused", "not a grade from 60 to 100"],
    ["9O", "refused", "not a number"],  // a letter O
    ["abc", "refused", "not a number"],
    ["", "empty"],
    ["   ", "empty"],
    [null, "empty"],
    [" 85 ", 85],
    ["74.5", 74.5],
    ["1e2", "refused", "not a number"],
    [Infinity, "refused", "not a number"],
  ];
  for (const [value, want, why] of cases) {
    const label = JSON.stringify(value);
    if (typeof want === "number") {
      assert.equal(checks.gradeNumber(value), want, label);
      assert.equal(checks.gradeProblem(value), null, label);
    } else {
      assert.equal(checks.gradeNumber(value), null, label);
      assert.equal(checks.gradeProblem(value), want === "empty" ? null : why, label);
    }
  }
});

// School days and days present of one month: whole numbers from 0, present at
// most the month's school days, school days at most 31.
test("attendance values accepted and refused", () => {
  const cases = [
    {days: 20, present: 20, refused: {}},
    {days: 0, present: 0, refused: {}},
    {days: " 20 ", present: " 19 ", refused: {}},
    {days: 31, present: 31, refused: {}},
    {days: 32, present: 20, refused: {days: "more than 31 school days"}},
    {days: 20, present: 21, refused: {present: "more days present than school days"}},
    {days: 20.5, present: 20, refused: {days: "not a whole number of days"}},
    {days: 20, present: -5, refused: {present: "not a whole number of days"}},
    {days: "9O", present: 9, refused: {days: "not a whole number of days"}},
    {days: "", present: 59, refused: {}},  // nothing to compare with yet
    {days: 59, present: "", refused: {days: "more than 31 school days"}},
    {days: 100.5, present: "abc", refused: {days: "not a whole number of days", present: "not a whole number of days"}},
  ];
  for (const c of cases) {
    const got = checks.attendanceProblems({days: [c.days], present: [c.present]}, 1);
    const want = {};
    for (const [k, v] of Object.entries(c.refused)) want[k + ":0"] = v;
    assert.deepEqual(got, want, JSON.stringify(c));
  }
});

function k10Learner(doc) {
  const l = documents.newLearner(doc, {name: "Cruz, Ben", sex: "M"});
  doc.section.months = ["Jun", "Jul", "Aug"];
  for (const a of doc.section.areas) if (!a.derived) l.grades[a.key] = [80, 80, 80];
  l.attendance = {days: [20, 20, 20], present: [20, 19, 18]};
  doc.learners.push(l);
  return l;
}

// What each value the page computes (and the card prints) becomes when one
// entry is refused: everything it would take part in stays blank.
test("a refused entry leaves every value computed from it blank", () => {
  const cases = [
    {what: "nothing refused", change: () => {},
     expect: {"fil.final": "80", "fil.remark": "Passed", "mapeh.term0": "80", "mapeh.final": "80", ga: "80",
              "ga-remark": "Passed", absent1: "1", "att-days": "60", "att-present": "57", "att-absent": "3"}},
    {what: "150 among 80s (once a final of 103, Passed)", change: (l) => { l.grades.fil = [150, 80, 80]; },
     expect: {"fil.final": "", "fil.remark": "", "math.final": "80", ga: "", "ga-remark": "", "mapeh.final": "80"}},
    {what: "59 in a component", change: (l) => { l.grades.music = [59, 80, 80]; },
     expect: {"music.final": "", "mapeh.term0": "", "mapeh.term1": "80", "mapeh.final": "", "mapeh.remark": "", ga: ""}},
    {what: "-5", change: (l) => { l.grades.math = [80, -5, 80]; }, expect: {"math.final": "", ga: ""}},
    {what: "100.5", change: (l) => { l.grades.math = [80, 100.5, 80]; }, expect: {"math.final": "", ga: ""}},
    {what: "text 9O", change: (l) => { l.grades.eng = ["9O", 80, 80]; }, expect: {"eng.final": "", ga: ""}},
    {what: "60 and 100 count", change: (l) => { l.grades.fil = [60, 100, 80]; }, expect: {"fil.final": "80", ga: "80"}},
    {what: "a term left empty is no refusal, only unfinished", change: (l) => { l.grades.fil = [80, "", 80]; },
     expect: {"fil.final": "", ga: ""}},
    {what: "32 school days", change: (l) => { l.attendance.days[1] = 32; },
     expect: {absent1: "", absent0: "0", "att-days": "", "att-present": "57", "att-absent": ""}},
    {what: "more present than school days", change: (l) => { l.attendance.present[2] = 21; },
     expect: {absent2: "", "att-days": "60", "att-present": "", "att-absent": ""}},
    {what: "days typed with a letter", change: (l) => { l.attendance.present[0] = "2O"; },
     expect: {absent0: "", "att-present": "", "att-absent": "", "att-days": "60"}},
  ];
  for (const c of cases) {
    const doc = documents.newDocument("k10");
    const l = k10Learner(doc);
    c.change(l);
    const cells = derived.derivedCells(doc.section, l);
    for (const [name, want] of Object.entries(c.expect)) {
      const dot = name.indexOf(".");
      const got = dot < 0 ? cells.card[name] : cells.rows[name.slice(0, dot)][name.slice(dot + 1)];
      assert.equal(got, want, c.what + ": " + name);
    }
  }
});

test("the refused entries are named by learner and cell, in the grid's order", () => {
  const doc = documents.newDocument("k10");
  const a = k10Learner(doc);
  const b = k10Learner(doc);
  b.name = "Santos, Ana";
  a.grades.fil = [150, 80, 80];
  a.grades.math = [80, 80, "abc"];
  a.attendance.present[1] = 25;
  const found = checks.sectionProblems(doc);
  assert.equal(found.length, 1, "only the learner with refused entries");
  assert.equal(found[0].learner, a);
  assert.equal(found[0].index, 0);
  assert.deepEqual(found[0].problems.map((p) => [p.bind, p.where, p.value]), [
    ["grade:fil:0", "Filipino, Term 1", 150],
    ["grade:math:2", "Mathematics, Term 3", "abc"],
    ["present:1", "Days present, Jul", 25],
  ]);
  // Terms of a computed area or not taken are typed nowhere: never named.
  a.grades.mapeh = [999];
  assert.equal(checks.sectionProblems(doc)[0].problems.length, 3);
});

// Whatever is typed is kept as typed, saved as a value the page reads back,
// and never makes the page throw.
test("anything typed is kept, saved and read back", () => {
  const typed = ["150", "9O", " 85 ", "-5", "100.5", "", "1e999", "NaN", "Infinity", "\u22125", "__proto__",
                 "9".repeat(400), "0x10", "\u0000", "<b>80</b>", "80\n", "८०"];
  for (const value of typed) {
    const doc = documents.newDocument("k10");
    const l = k10Learner(doc);
    for (const bind of ["grade:fil:0", "days:0", "present:1", "grade:__proto__:0"]) {
      binds.applyBind(doc, l, bind, value);
    }
    const again = documents.parse(documents.serialize(doc));
    assert.deepEqual(again.learners[0].grades, JSON.parse(JSON.stringify(l.grades)), JSON.stringify(value));
    assert.deepEqual(again.learners[0].attendance, l.attendance, JSON.stringify(value));
    derived.derivedCells(again.section, again.learners[0]);
    const problems = checks.sectionProblems(again);
    const counted = checks.gradeNumber(again.learners[0].grades.fil[0]);
    assert.ok(counted !== null || value.trim() === "" || problems.length > 0, "a refused value is named: " + JSON.stringify(value));
  }
});

test("a document saved earlier with an out-of-range grade opens with it marked, not dropped", () => {
  const text = JSON.stringify({parvela_sf9: {version: 1}, section: {form: "k10"}, next_id: 2,
    learners: [{id: "L1", name: "Cruz, Ben", sex: "M", grades: {fil: [103, 80, 80], math: ["8O", 80, 80]},
                attendance: {days: [40], present: [41]}}]});
  const doc = documents.parse(text);
  assert.deepEqual(doc.learners[0].grades.fil, [103, 80, 80]);
  assert.deepEqual(doc.learners[0].grades.math, ["8O", 80, 80]);
  const named = checks.sectionProblems(doc)[0].problems.map((p) => p.bind);
  assert.deepEqual(named, ["grade:fil:0", "grade:math:0", "days:0"]);
  const r = grades.computeGrades(doc.section.areas, doc.learners[0].grades, 3);
  assert.deepEqual(r.rows.find((x) => x.key === "fil").terms, [103, 80, 80], "the card shows it as stored");
  assert.equal(r.rows.find((x) => x.key === "fil").final, null);
});

// An LRN is 12 digits and belongs to one learner of the section. One that is
// not is kept as typed, marked on the Learners tab and named before printing
// or exporting, by learner; an empty one is no LRN yet and named nowhere.
test("LRNs that are not 12 digits or repeat are named by learner", () => {
  const I = (s) => "\u2068" + s + "\u2069";
  const cases = [
    {what: "12 digits", lrns: ["123456789012"], want: [[]]},
    {what: "12 digits with blanks around", lrns: [" 123456789012 "], want: [[]]},
    {what: "11 digits", lrns: ["12345678901"], want: [["not 12 digits (it has 11)"]]},
    {what: "13 digits", lrns: ["1234567890123"], want: [["not 12 digits (it has 13)"]]},
    {what: "letters", lrns: ["12345678901A"], want: [["not 12 digits"]]},
    {what: "dashes", lrns: ["1234-5678-9012"], want: [["not 12 digits"]]},
    {what: "empty", lrns: ["", "   "], want: [[], []]},
    {what: "a repeated pair, each names the other", lrns: ["123456789012", "108765432109", "123456789012"],
     want: [["also the LRN of 3. " + I("Learner 3")], [], ["also the LRN of 1. " + I("Learner 1")]]},
    {what: "three share one", lrns: ["123456789012", "123456789012", "123456789012"],
     want: [["also the LRN of 2. " + I("Learner 2") + ", 3. " + I("Learner 3")],
            ["also the LRN of 1. " + I("Learner 1") + ", 3. " + I("Learner 3")],
            ["also the LRN of 1. " + I("Learner 1") + ", 2. " + I("Learner 2")]]},
    {what: "short ones repeated are both", lrns: ["123", "123"],
     want: [["not 12 digits (it has 3)", "also the LRN of 2. " + I("Learner 2")],
            ["not 12 digits (it has 3)", "also the LRN of 1. " + I("Learner 1")]]},
  ];
  for (const c of cases) {
    const doc = documents.newDocument("k10");
    c.lrns.forEach((lrn, i) => doc.learners.push(documents.newLearner(doc, {name: "Learner " + (i + 1), lrn})));
    const found = checks.sectionProblems(doc);
    const got = doc.learners.map((l) => {
      const f = found.find((x) => x.learner === l);
      return f ? f.problems.map((p) => p.reason) : [];
    });
    assert.deepEqual(got, c.want, c.what);
    for (const f of found) {
      for (const p of f.problems) {
        assert.equal(p.bind, "learner.lrn", c.what);
        assert.equal(p.where, "LRN", c.what);
        assert.equal(p.value, doc.learners[f.index].lrn.trim(), c.what);
      }
    }
  }
});

// A register's LRN of more than 12 digits comes in cut to its first 12: it
// stays named for that until the LRN is changed, also after saving and
// opening the section again.
test("an LRN cut on import stays named until it is changed", () => {
  const answer = {ok: true, header: {}, learners: [
    {row: 8, name: "DELA CRUZ, JUAN", sex: "M", lrn: "123456789012", age: "10", birth: ""},
    {row: 9, name: "REYES, ANA", sex: "F", lrn: "108765432109", age: "10", birth: ""},
  ], notes: [{row: 8, lrn_digits: 14, sex_from_block: false}, {row: 9, lrn_digits: 12, sex_from_block: true}]};
  const register = require("../lib/register");
  let doc = documents.newDocument("k10");
  register.applyImport(doc, register.fromRegister(doc, answer));
  const reasons = () => checks.sectionProblems(doc).map((f) => [f.learner.name, f.problems.map((p) => p.reason)]);
  const cut = [["DELA CRUZ, JUAN", ["only the first 12 of the register's 14 digits"]]];
  assert.deepEqual(reasons(), cut);
  doc = documents.parse(documents.serialize(doc));
  assert.deepEqual(reasons(), cut, "kept in the saved section");
  doc.learners[0].lrn = "<b>123456789012</b>";  // bold on the card: the same LRN
  assert.deepEqual(reasons(), cut, "formatting is no change");
  doc.learners[0].lrn = "123456789013";
  assert.deepEqual(reasons(), [], "changed: no longer named");
  doc.learners[0].lrn = "108765432109";
  assert.deepEqual(reasons(), [["DELA CRUZ, JUAN", ["also the LRN of 2. \u2068REYES, ANA\u2069"]],
                              ["REYES, ANA", ["also the LRN of 1. \u2068DELA CRUZ, JUAN\u2069"]]], "a repeat is named, on both");
});

// The check's sentences quote names and values set apart for the direction
// of the text, so a right-to-left override inside one turns nothing else.
test("names and values in the check's sentences are isolated", () => {
  const doc = documents.newDocument("k10");
  const a = documents.newLearner(doc, {name: "CRUZ, \u202eNAUJ", lrn: "123456789012"});
  const b = documents.newLearner(doc, {name: "ODD\u2069\u202e, ONE", lrn: "123456789012"});
  doc.learners.push(a, b);
  const reason = checks.sectionProblems(doc)[0].problems[0].reason;
  assert.equal(reason, "also the LRN of 2. \u2068ODD\u202e, ONE\u2069", "the value's own pop is left out");
  assert.equal(checks.learnerLabel(a, 0), "1. \u2068CRUZ, \u202eNAUJ\u2069");
  assert.equal(checks.learnerLabel({name: ""}, 4), "5. \u2068(no name)\u2069");
  assert.equal(checks.learnerLabel({name: "<span>DELA CRUZ, JUAN &lt;JR&gt;</span>"}, 0), "1. \u2068DELA CRUZ, JUAN <JR>\u2069");
});

// A whole register may share one LRN: each learner's sentence names a few of
// the others and says how many more, so the check grows with the learners
// and not with their square.
test("an LRN shared by many names a few others, then how many more", () => {
  const I = (s) => "\u2068" + s + "\u2069";
  const doc = documents.newDocument("k10");
  for (let i = 0; i < 10000; i++) doc.learners.push(documents.newLearner(doc, {name: "Learner " + (i + 1), lrn: "123456789012"}));
  const reasons = checks.lrnProblems(doc).map((p) => p.map((x) => x.reason));
  assert.equal(reasons.length, 10000);
  assert.deepEqual(reasons[0], ["also the LRN of 2. " + I("Learner 2") + ", 3. " + I("Learner 3") + ", 4. " +
                                I("Learner 4") + " and 9,996 more"]);
  assert.deepEqual(reasons[2], ["also the LRN of 1. " + I("Learner 1") + ", 2. " + I("Learner 2") + ", 4. " +
                                I("Learner 4") + " and 9,996 more"]);
  assert.deepEqual(reasons[9999], reasons[4], "a learner past the first few names the first few");
});

// A workbook cell holds at most 32,767 characters: the export cuts a longer
// text, and the check before exporting names each one by where it was typed.
test("texts longer than a workbook cell holds are named", () => {
  const long = (n) => "x".repeat(n);
  const cases = [
    {what: "a short section", edit: () => {}, want: []},
    {what: "the longest a cell holds", edit: (d) => { d.section.school.name = long(32767); }, want: []},
    {what: "a school name", edit: (d) => { d.section.school.name = "<b>" + long(40000) + "</b>"; },
     want: [["the school name", 40000]]},
    {what: "tags do not count", edit: (d) => { d.section.school.name = "<b>" + long(32767) + "</b>"; }, want: []},
    {what: "the class line", edit: (d) => { d.section.class.section = long(20000); d.section.school.adviser = long(20000); },
     want: [["the grade, section, school year and adviser together", 40014]]},
    {what: "a learner's name, LRN and sex",
     edit: (d) => { Object.assign(d.learners[1], {name: long(32768), lrn: long(40000), sex: long(50000)}); },
     want: [["the name of learner 2", 32768], ["the LRN of learner 2", 40000], ["the sex of learner 2", 50000]]},
    {what: "an area and a month", edit: (d) => { d.section.areas[2].label = long(33000); d.section.months[1] = long(34000); },
     want: [["learning area 3", 33000], ["month 2", 34000]]},
  ];
  for (const c of cases) {
    const doc = documents.newDocument("k10");
    doc.learners.push(documents.newLearner(doc, {name: "A"}), documents.newLearner(doc, {name: "B"}));
    c.edit(doc);
    assert.deepEqual(checks.workbookCuts(doc).map((x) => [x.where, x.length]), c.want, c.what);
  }
});
