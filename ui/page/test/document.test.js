"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const documents = require("../lib/document");

test("save then open gives the same section", () => {
  for (const form of ["k10", "shs", "shs_sem", "shs_type"]) {
    const doc = documents.newDocument(form);
    doc.section.school.name = "San Isidro <b>ES</b> \u00d1";
    doc.section.class = {grade: "7", section: "Rizal", school_year: "2024-2025"};
    const l = documents.newLearner(doc, {name: "DELA CRUZ, Juan", sex: "M", lrn: "123"});
    l.grades.math = [85, "8o", null];
    l.attendance.days = [20, 21];
    l.comments = ["<b>Good</b>", "", ""];
    doc.learners.push(l, documents.newLearner(doc, {name: "Santos, Ana", sex: "F"}));
    const text = documents.serialize(doc);
    assert.ok(JSON.parse(text).parvela_sf9, form + ": the marker key is written");
    const back = documents.parse(text);
    assert.deepEqual(back, JSON.parse(text), form + ": the section comes back unchanged");
    assert.equal(documents.serialize(back), text, form + ": saving again gives the same text");
  }
});

test("texts that are no section are refused with a sentence", () => {
  const cases = [
    ["{not json", documents.NOT_JSON],
    ["", documents.NOT_JSON],
    ["[1, 2]", documents.NOT_SECTION],
    ['{"section": {}}', documents.NOT_SECTION],
    ["null", documents.NOT_SECTION],
  ];
  for (const [text, sentence] of cases) {
    assert.throws(() => documents.parse(text), (e) => e.message === sentence, JSON.stringify(text));
  }
});

test("an opened document is made whole and its learner ids unique", () => {
  const doc = documents.parse(JSON.stringify({
    parvela_sf9: 1,
    section: {form: "SHS", school: "x", areas: [{key: "a", label: "A"}, "junk"]},
    learners: [{id: "L1", name: "A"}, {id: "L1", name: "B"}, {name: "C"}, 7],
    next_id: 2,
  }));
  assert.equal(doc.section.form, "k10", "an unknown form reads as k10");
  assert.equal(typeof doc.section.school, "object");
  assert.deepEqual(doc.section.areas, [{key: "a", label: "A"}]);
  assert.equal(doc.learners.length, 3);
  const ids = doc.learners.map((l) => l.id);
  assert.equal(new Set(ids).size, 3, "ids are unique: " + ids);
  assert.equal(ids[0], "L1");
  const fresh = documents.newLearner(doc, {});
  assert.ok(!ids.includes(fresh.id), "a new learner gets an unused id");
});

test("a template keeps the section and drops the learners", () => {
  const doc = documents.newDocument("k10");
  doc.section.school.name = "School";
  doc.learners.push(documents.newLearner(doc, {name: "A"}));
  const t = documents.templateOf(doc);
  assert.equal(t.learners.length, 0);
  assert.equal(t.section.school.name, "School");
  assert.equal(doc.learners.length, 1, "the open document keeps its learners");
});

test("changing the form brings its areas and periods", () => {
  const doc = documents.newDocument("k10");
  documents.changeForm(doc, "shs_sem");
  assert.deepEqual(doc.section.periods, ["Q1", "Q2", "Q3", "Q4"]);
  assert.ok(doc.section.areas.every((a) => !a.component));
  documents.changeForm(doc, "k10");
  assert.equal(doc.section.periods, undefined);
  assert.ok(doc.section.areas.some((a) => a.derived));
});

test("a map the page fills is kept where it is one and made where it is not", () => {
  const kept = {hide: {lines: true}};
  assert.equal(documents.child(kept, "hide"), kept.hide);
  for (const found of [undefined, null, "x", 3, [1, 2]]) {
    const print = {hide: found};
    documents.child(print, "hide").lines = true;
    // An array would take the key and lose it when the section is saved.
    assert.equal(documents.serialize({print}), JSON.stringify({parvela_sf9: {version: documents.VERSION},
                                                              print: {hide: {lines: true}}}));
  }
});

test("a document of a newer version is refused with its sentence, nothing loaded", () => {
  for (const version of [2, 99, "2", 1.5]) {
    const text = JSON.stringify({parvela_sf9: {version}, section: {}, learners: [{name: "A"}]});
    assert.throws(() => documents.parse(text), (e) => e.message === documents.NEWER_VERSION, JSON.stringify(version));
  }
  // The marker of this version and the older plain form's marker, whose value
  // was never a version, open as before.
  for (const marker of [{version: 1}, {}, 1, 7, true, "x", null]) {
    const lost = [];
    const doc = documents.parse(JSON.stringify({parvela_sf9: marker, section: {}, learners: []}), lost);
    assert.deepEqual(doc.parvela_sf9, {version: documents.VERSION}, JSON.stringify(marker));
    assert.deepEqual(lost, [], JSON.stringify(marker) + ": the marker is no part of the section");
  }
});

test("an opened document names each part the page replaced or dropped", () => {
  const learner = (more) => Object.assign({id: "L1", name: "Santos, Ana"}, more);
  const cases = [
    ["learners as a map", {learners: {L1: learner()}}, ["learners"]],
    ["a learner that is no record", {learners: [learner(), "Cruz, Juan"]}, ["learners"]],
    ["the section as a list", {section: ["x"]}, ["section"]],
    ["a form the page does not know", {section: {form: "shs_new"}}, ["section.form"]],
    ["the school as a text", {section: {school: "San Isidro"}}, ["section.school"]],
    ["the areas as a map", {section: {areas: {math: {label: "Math"}}}}, ["section.areas"]],
    ["an area that is no record", {section: {areas: [{key: "a"}, "junk"]}}, ["section.areas"]],
    ["the months as a text", {section: {months: "Jun-Mar"}}, ["section.months"]],
    ["the periods as a number", {section: {form: "shs", periods: 3}}, ["section.periods"]],
    ["grades as a list", {learners: [learner({grades: [85, 86]})]}, ["learners.0.grades"]],
    ["attendance as a list", {learners: [learner({attendance: [20, 21]})]}, ["learners.0.attendance"]],
    ["days as a map", {learners: [learner({attendance: {days: {jun: 20}}})]}, ["learners.0.attendance.days"]],
    ["comments as a text", {learners: [learner({comments: "Good"})]}, ["learners.0.comments"]],
    ["two parts at once", {section: {print: "x"}, learners: [{}, learner({transfer: "Rizal ES"})]},
     ["section.print", "learners.1.transfer"]],
  ];
  for (const [what, parts, expected] of cases) {
    const lost = [];
    documents.parse(JSON.stringify(Object.assign({parvela_sf9: {version: 1}}, parts)), lost);
    assert.deepEqual(lost, expected, what);
  }
});

test("parts missing or empty, filled with their defaults, are no loss", () => {
  const cases = [
    {},
    {section: {}, learners: []},
    {section: null, learners: null},
    {section: {school: null, class: "", style: [], print: {}, months: null, areas: [], form: ""}},
    {section: {form: "shs", periods: [], groups: null}},
    {learners: [{}, {name: "A", grades: null, attendance: {}, comments: [], transfer: ""}], next_id: "x"},
    {learners: [{id: "L1"}, {id: "L1"}]},
    {section: {areas: [{key: "a"}, null]}, learners: [null, {name: "B"}]},
  ];
  for (const parts of cases) {
    const lost = [];
    documents.parse(JSON.stringify(Object.assign({parvela_sf9: {version: 1}}, parts)), lost);
    assert.deepEqual(lost, [], JSON.stringify(parts));
  }
  const lost = [];
  documents.parse(documents.serialize(documents.newDocument("shs_type")), lost);
  assert.deepEqual(lost, [], "a section as the page saves it");
});

test("the parts put aside are named for the teacher", () => {
  const lost = [];
  const doc = documents.parse(JSON.stringify({parvela_sf9: {version: 1}, section: {school: 1},
    learners: [{name: "Santos, Ana", grades: 1}, {comments: 2}]}), lost);
  assert.deepEqual(documents.describeLost(lost, doc),
                   ["the school details", "the grades of Santos, Ana", "the comments of learner 2"]);
});

// A section holds a class: a file with more learners, grading periods or
// learning areas than any section has is refused whole at open, with a
// sentence that says how many it holds, before anything is built from it. A
// file at the bounds opens.
test("a document beyond what a section holds is refused with its sentence", () => {
  const times = (n, f) => Array.from({length: n}, (_, i) => f(i));
  const refused = (n, what, most) => "This file could not be opened: it holds " + n + " " + what +
    ", and a section holds at most " + most + ". The file was not changed.";
  const cases = [
    {what: "too many learners", learners: 10000, sentence: refused("10,000", "learners", "1,000")},
    {what: "one learner too many", learners: 1001, sentence: refused("1,001", "learners", "1,000")},
    {what: "learners that are no records count too", learners: 1001, junk: true, sentence: refused("1,001", "learners", "1,000")},
    {what: "too many periods", periods: 20000, sentence: refused("20,000", "grading periods", "12")},
    {what: "one period too many", periods: 13, sentence: refused("13", "grading periods", "12")},
    {what: "too many areas", areas: 51, sentence: refused("51", "learning areas", "50")},
    {what: "every bound reached", learners: 1000, periods: 12, areas: 50, sentence: null},
  ];
  for (const c of cases) {
    const doc = documents.newDocument("shs");
    if (c.learners) doc.learners = times(c.learners, (i) => c.junk ? i : {id: "L" + i, name: "Learner " + i});
    if (c.periods) doc.section.periods = times(c.periods, (i) => "P" + i);
    if (c.areas) doc.section.areas = times(c.areas, (i) => ({key: "a" + i, label: "Area " + i}));
    const text = JSON.stringify(doc);
    if (c.sentence === null) {
      assert.equal(documents.parse(text).learners.length, c.learners, c.what);
      continue;
    }
    assert.throws(() => documents.parse(text), (e) => e.message === c.sentence, c.what);
  }
});

// The application refuses a print or export payload beyond the same bounds:
// its numbers are one header, which this reads.
test("the page and the application hold a section to the same bounds", () => {
  const fs = require("node:fs");
  const path = require("node:path");
  const bounds = require("../lib/bounds");
  const header = fs.readFileSync(path.join(__dirname, "..", "..", "..", "base", "section_bounds.h"), "utf8");
  const numbers = {};
  for (const m of header.matchAll(/constexpr std::size_t (MOST_\w+) = ([\d']+);/g)) numbers[m[1]] = Number(m[2].replace(/'/g, ""));
  assert.deepEqual(numbers, {MOST_LEARNERS: bounds.MOST_LEARNERS, MOST_PERIODS: bounds.MOST_PERIODS,
                             MOST_AREAS: bounds.MOST_AREAS});
});
