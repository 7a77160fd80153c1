"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const grades = require("../lib/grades");

const K10 = [
  {key: "fil", label: "Filipino"},
  {key: "math", label: "Mathematics"},
  {key: "mapeh", label: "MAPEH", derived: true},
  {key: "music", label: "Music", component: true},
  {key: "arts", label: "Arts", component: true},
];

function row(result, key) {
  return result.rows.find((r) => r.key === key);
}

test("grade rules, case by case", () => {
  const cases = [
    {what: "plain means, rounded half up",
     grades: {fil: [80, 81, 81], math: [90, 90, 91], music: [85, 85, 85], arts: [86, 86, 86]},
     expect: {fil: 81, math: 90, mapeh: 86, mapehTerms: [86, 86, 86], ga: 86, gaRemark: "Passed"}},
    {what: "74.5 rounds to 75 and passes",
     grades: {fil: [74, 75, 74.5], math: [74, 75, 75], music: [74, 75, 74], arts: [75, 74, 75]},
     expect: {fil: 75, filRemark: "Passed", mapehTerms: [75, 75, 75], math: 75}},
    {what: "74.4 fails",
     grades: {fil: [74, 74, 75.2], math: [], music: [], arts: []},
     expect: {fil: 74, filRemark: "Failed", math: null, ga: null, gaRemark: ""}},
    {what: "a composite term waits for every component",
     grades: {music: [80, 80], arts: [90]},
     expect: {mapehTerms: [85, null, null], mapeh: null}},
    {what: "a missing term leaves the final blank",
     grades: {fil: [88, null, 90], math: [88, "", 90]},
     expect: {fil: null, math: null, filRemark: "", ga: null}},
    {what: "typed text is no grade",
     grades: {fil: ["8o", 80, 80]},
     expect: {fil: null, filTerms: ["8o", 80, 80]}},
    {what: "numeric texts count",
     grades: {fil: ["80", " 81 ", "82"]},
     expect: {fil: 81}},
    {what: "a learner with no grades",
     grades: {},
     expect: {fil: null, mapeh: null, mapehTerms: [null, null, null], ga: null, gaRemark: ""}},
    {what: "the composite counts once in the general average",
     grades: {fil: [70, 70, 70], math: [80, 80, 80], music: [99, 99, 99], arts: [99, 99, 99]},
     expect: {ga: 83, gaRemark: "Passed"}},
    {what: "a general average of 74.5 passes",
     grades: {fil: [74, 74, 74], math: [75, 75, 75], music: [74, 74, 74], arts: [75, 75, 75]},
     expect: {ga: 75, gaRemark: "Passed"}},
  ];
  for (const c of cases) {
    const r = grades.computeGrades(K10, c.grades, 3);
    const e = c.expect;
    if ("fil" in e) assert.equal(row(r, "fil").final, e.fil, c.what + ": fil final");
    if ("filRemark" in e) assert.equal(row(r, "fil").remark, e.filRemark, c.what + ": fil remark");
    if ("filTerms" in e) assert.deepEqual(row(r, "fil").terms, e.filTerms, c.what + ": fil terms");
    if ("math" in e) assert.equal(row(r, "math").final, e.math, c.what + ": math final");
    if ("mapeh" in e) assert.equal(row(r, "mapeh").final, e.mapeh, c.what + ": mapeh final");
    if ("mapehTerms" in e) assert.deepEqual(row(r, "mapeh").terms, e.mapehTerms, c.what + ": mapeh terms");
    if ("ga" in e) assert.equal(r.ga, e.ga, c.what + ": ga");
    if ("gaRemark" in e) assert.equal(r.ga_remark, e.gaRemark, c.what + ": ga remark");
  }
});

test("senior-high rows: periods not taken and parts of a subject", () => {
  const areas = [
    {key: "oc", label: "Oral", taken: [true, true, false]},
    {key: "pe", label: "PE"},
    {key: "pe1", label: "PE part", sub: true},
  ];
  const r = grades.computeGrades(areas, {oc: [80, 81], pe: [90, 90, 90], pe1: [70, 70, 70]}, 3);
  assert.equal(row(r, "oc").final, 81, "only the periods taken count");
  assert.equal(row(r, "pe1").final, null, "a part of a subject has no final grade");
  assert.equal(row(r, "pe1").remark, "");
  assert.equal(r.ga, 86, "parts of subjects stay out of the general average");
  assert.deepEqual(row(r, "oc").taken, [true, true, false], "the taken flags reach the row");
});

test("attendance: days absent and totals", () => {
  const cases = [
    {att: {days: [20, 22, 21], present: [19, 22, 20]}, months: 3,
     absent: [1, 0, 1], totals: {days: 63, present: 61, absent: 2}},
    {att: {days: [20, "", 21], present: [19]}, months: 3,
     absent: [1, null, null], totals: {days: 41, present: 19, absent: 1}},
    {att: {}, months: 2, absent: [null, null], totals: {days: null, present: null, absent: null}},
    // Half a school day is no count of days: it is refused, not rounded.
    {att: {days: [20.5], present: [20]}, months: 1, absent: [null], totals: {days: null, present: 20, absent: null}},
    {att: {days: [20, 20, 20], present: [20, 20, 20]}, months: 2,
     absent: [0, 0], totals: {days: 40, present: 40, absent: 0}},
  ];
  for (const c of cases) {
    const r = grades.computeAttendance(c.att, c.months);
    assert.deepEqual(r.absent, c.absent);
    assert.deepEqual(r.totals, c.totals);
    assert.equal(r.days.length, c.months);
  }
});

test("rounding half up", () => {
  for (const [x, want] of [[74.5, 75], [74.49, 74], [89.5, 90], [0, 0], [(89 + 90) / 2, 90], [86.66666, 87]]) {
    assert.equal(grades.roundHalfUp(x), want, String(x));
  }
});
