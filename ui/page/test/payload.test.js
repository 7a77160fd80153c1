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

const childProcess = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const register = require("../lib/register");
const text = require("../lib/text");

// A section where plain text came in holding what looks like a tag: a name
// and a section read from a register, and a name typed on the Learners tab.
function taggedSection() {
  const doc = documents.newDocument("k10");
  register.applyImport(doc, register.fromRegister(doc, {ok: true, header: {grade: "Grade 4", section: "<A> & B"},
    learners: [{row: 7, name: "DELA CRUZ, JUAN <JR>", sex: "M", lrn: "123456789012", age: "10", birth: ""}]}));
  const typed = documents.newLearner(doc, {});
  typed.name = binds.fromBox("learner", "name", "SANTOS, ANA <i>x</i> &amp; 1 < 2");
  typed.track = binds.fromBox("learner", "track", "O'Brien & Sons");
  doc.learners.push(typed);
  return doc;
}

test("plain text imported or typed prints as typed, and shows again as typed", () => {
  const doc = documents.parse(documents.serialize(taggedSection()));
  const p = payload.buildPayload(doc);
  const [juan, ana] = p.learners;
  assert.equal(juan.name, "<span>DELA CRUZ, JUAN &lt;JR&gt;</span>");
  assert.equal(p.section.class.section, "<span>&lt;A&gt; &amp; B</span>");
  assert.equal(p.section.class.grade, "4");
  assert.equal(ana.name, "<span>SANTOS, ANA &lt;i&gt;x&lt;/i&gt; &amp;amp; 1 &lt; 2</span>");
  assert.equal(ana.track, "O'Brien & Sons", "text without < is stored as it was typed, as before");
  // The boxes show what was typed; showing and storing again changes nothing.
  for (const [part, key, owner, typed] of [["learner", "name", doc.learners[0], "DELA CRUZ, JUAN <JR>"],
                                           ["learner", "name", doc.learners[1], "SANTOS, ANA <i>x</i> &amp; 1 < 2"],
                                           ["learner", "track", doc.learners[1], "O'Brien & Sons"],
                                           ["class", "section", doc.section.class, "<A> & B"]]) {
    const shown = binds.toBox(part, key, owner[key]);
    assert.equal(shown, typed, key);
    assert.equal(binds.fromBox(part, key, shown), owner[key], key + ": stored again the same, never escaped twice");
  }
  assert.equal(binds.fromBox("school", "name", "<A>"), "<A>", "a field the cards print as plain text stays as typed");
});

test("a section saved earlier prints as it did, and card edits stay rich", () => {
  const doc = documents.parse(JSON.stringify({parvela_sf9: {version: 1}, section: {form: "k10"}, next_id: 3,
    learners: [{id: "L1", name: "DELA CRUZ, JUAN <JR>", lrn: "123456789012"}, {id: "L2", name: "<b>REYES</b>, ANA"}]}));
  assert.deepEqual(payload.buildPayload(doc).learners.map((l) => l.name), ["DELA CRUZ, JUAN <JR>", "<b>REYES</b>, ANA"]);
  const l = doc.learners[1];
  const cases = [
    ["learner.name", "<b>REYES</b>, ANA", "<b>REYES</b>, ANA"],
    ["learner.name", "REYES &amp; ANA&nbsp;", "<span>REYES &amp; ANA&nbsp;</span>"],  // the HTML of "REYES & ANA "
    ["learner.lrn", "1 &lt; 2", "<span>1 &lt; 2</span>"],
    ["comment:0", "Good &amp; kind", "<span>Good &amp; kind</span>"],
    ["class.section", "A &amp; B", "<span>A &amp; B</span>"],
    ["learner.age", "10", "10"],
    ["school.name", "A &amp; B", "A &amp; B"],  // a plain field: its text, as typed
    ["class.school_year", "2024 & 2025", "2024 & 2025"],
  ];
  for (const [bind, value, stored] of cases) {
    binds.applyBind(doc, l, bind, value);
    const b = binds.parseBind(bind);
    const got = b.kind === "comment" ? l.comments[0] : b.kind === "learner" ? l[b.key] : doc.section[b.kind][b.key];
    assert.equal(got, stored, bind + " " + value);
  }
});

// The cards themselves, where the build's sf9-tool is given (CTest gives it).
test("the renderer prints the stored text as typed", {skip: !process.env.SF9_TOOL && "SF9_TOOL is not set"}, () => {
  const doc = taggedSection();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sf9-payload-"));
  try {
    const file = path.join(dir, "payload.json");
    fs.writeFileSync(file, JSON.stringify(payload.buildPayload(doc)));
    const html = childProcess.execFileSync(process.env.SF9_TOOL, ["render", "--raw", file], {encoding: "utf8"});
    // The text a browser shows of a fill-in's HTML (the renderer writes only
    // spans there, and escapes &, < and >).
    const decode = (h) => h.replace(/<[^>]*>/g, "").replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&");
    const shown = (bind) => Array.from(html.matchAll(/data-bind="([^"]+)">((?:<span>)?[^<]*(?:<\/span>)?)<\/span>/g))
      .filter((m) => m[1] === bind).map((m) => decode(m[2]));
    assert.deepEqual(shown("learner.name"), ["DELA CRUZ, JUAN <JR>", "SANTOS, ANA <i>x</i> &amp; 1 < 2"]);
    assert.deepEqual(shown("learner.track"), ["", "O'Brien & Sons"]);
    assert.deepEqual(shown("class.section"), ["<A> & B", "<A> & B"]);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});
