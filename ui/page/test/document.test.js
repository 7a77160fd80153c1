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
