"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const documents = require("../lib/document");
const payload = require("../lib/payload");
const binds = require("../lib/binds");

function section(form) {
  const doc = documents.newDocument(form);
  doc.section.class = {grade: "7", section: "Rizal", school_year: "2024-2025"};
  const a = documents.newLearner(doc, {name: "Cruz, Ben", sex: "M"});
  const b = documents.newLearner(doc, {name: "Santos, Ana", sex: "F"});
  doc.learners.push(a, b);
  return doc;
}

test("payload shape for each card form", () => {
  const expected = {
    k10: {periods: undefined, units: false, terms: 3},
    shs: {periods: ["Q1", "Q2", "Q3"], units: true, terms: 3},
    shs_sem: {periods: ["Q1", "Q2", "Q3", "Q4"], units: true, terms: 4},
    shs_type: {periods: ["1st", "2nd", "3rd"], units: false, terms: 3},
  };
  for (const [form, e] of Object.entries(expected)) {
    const doc = section(form);
    const first = doc.section.areas[0].key;
    doc.learners[0].grades[first] = Array(e.terms).fill("80");
    doc.learners[0].attendance = {days: [20, 21], present: [20, 19]};
    const p = payload.buildPayload(doc);
    assert.deepEqual(Object.keys(p), ["section", "learners"]);
    const s = p.section;
    assert.equal(s.form, form);
    assert.deepEqual(s.periods, e.periods, form + " periods");
    assert.equal("units_total" in s, e.units, form + " units total");
    if (e.units) assert.equal(typeof s.units_total, "number");
    if (form !== "k10") assert.ok(Array.isArray(s.groups) && s.groups.length > 0);
    assert.equal(s.months.length, 10);
    assert.equal(p.learners.length, 2);
    const l = p.learners[0];
    for (const k of ["id", "name", "age", "sex", "lrn", "rows", "ga", "ga_remark", "attendance", "comments", "transfer"]) {
      assert.ok(k in l, form + ": learner has " + k);
    }
    assert.equal(l.rows.length, doc.section.areas.length);
    assert.deepEqual(l.rows[0].terms, Array(e.terms).fill(80), form + ": typed grades go as numbers");
    assert.equal(l.rows[0].final, 80);
    assert.equal(l.rows[0].remark, "Passed");
    assert.deepEqual(l.attendance.absent.slice(0, 3), [0, 2, null]);
    assert.deepEqual(l.attendance.totals, {days: 41, present: 39, absent: 2});
    assert.notEqual(p.learners[0].id, p.learners[1].id);
    if (form === "k10") assert.ok(l.rows.some((r) => r.derived) && l.rows.some((r) => r.component));
    if (form === "shs_type") assert.ok(l.rows.every((r) => typeof r.type === "string"));
    assert.doesNotThrow(() => JSON.stringify(p));
  }
});

test("one learner's payload", () => {
  const doc = section("k10");
  const p = payload.buildPayload(doc, [doc.learners[1].id]);
  assert.deepEqual(p.learners.map((l) => l.name), ["Santos, Ana"]);
});

test("bind keys write where the cards say", () => {
  const doc = section("k10");
  const l = doc.learners[0];
  const cases = [
    ["school.name", "San Isidro", () => doc.section.school.name, "San Isidro", true],
    ["class.section", "Rizal B", () => doc.section.class.section, "Rizal B", true],
    ["learner.name", "Cruz, B.", () => l.name, "Cruz, B.", false],
    ["transfer.date", "June 2025", () => l.transfer.date, "June 2025", false],
    ["grade:math:1", " 88 ", () => l.grades.math, ["", 88], false],
    ["grade:a:b:2", "90", () => l.grades["a:b"], ["", "", 90], false],
    ["grade:math:0", "8o", () => l.grades.math[0], "8o", false],
    ["days:3", "21", () => l.attendance.days, ["", "", "", 21], false],
    ["present:0", "", () => l.attendance.present[0], "", false],
    ["comment:1", "<b>Good</b>", () => l.comments[1], "<b>Good</b>", false],
  ];
  for (const [bind, value, read, want, wide] of cases) {
    const r = binds.applyBind(doc, l, bind, value);
    assert.equal(r.known, true, bind);
    assert.equal(r.sectionWide, wide, bind);
    assert.deepEqual(read(), want, bind);
  }
  for (const bad of ["grade:math", "days:x", "school.__proto__", "learner.rows", "other.name", "days:999", "constructor"]) {
    assert.equal(binds.applyBind(doc, l, bad, "1").known, false, bad);
  }
});
