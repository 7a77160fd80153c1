"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const documents = require("../lib/document");
const derived = require("../lib/derived");

test("the page-computed cells of a card, by their derived names", () => {
  const doc = documents.newDocument("k10");
  doc.section.months = ["Jun", "Jul", "Aug"];
  const l = documents.newLearner(doc, {name: "A"});
  for (const a of doc.section.areas) if (!a.derived) l.grades[a.key] = [80, 81, 82];
  l.grades.music = [74, 75, 75];
  l.attendance = {days: [20, 22], present: [20, "21"]};
  const cells = derived.derivedCells(doc.section, l);
  assert.deepEqual(cells.rows.fil, {final: "81", remark: "Passed", term0: "80", term1: "81", term2: "82"});
  assert.deepEqual(cells.rows.mapeh, {final: "80", remark: "Passed", term0: "79", term1: "80", term2: "80"},
                   "a composite's terms are the rounded means of its parts");
  assert.equal(cells.rows.music.final, "75");
  assert.equal(cells.card.ga, "81");
  assert.equal(cells.card["ga-remark"], "Passed");
  assert.deepEqual([cells.card.absent0, cells.card.absent1, cells.card.absent2], ["0", "1", ""]);
  assert.deepEqual([cells.card["att-days"], cells.card["att-present"], cells.card["att-absent"]], ["42", "41", "1"]);
});

test("a learner with nothing typed shows empty computed cells", () => {
  const doc = documents.newDocument("shs");
  const l = documents.newLearner(doc, {});
  const cells = derived.derivedCells(doc.section, l);
  for (const row of Object.values(cells.rows)) {
    assert.equal(row.final, "");
    assert.equal(row.remark, "");
  }
  assert.equal(cells.card.ga, "");
  assert.equal(cells.card["att-days"], "");
  assert.equal(Object.keys(cells.card).filter((k) => k.startsWith("absent")).length, 10);
});
