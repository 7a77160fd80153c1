"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const paper = require("../lib/paper");

test("paper names and page rules", () => {
  assert.equal(paper.paperOf("nonsense"), "folio");
  assert.equal(paper.paperAttribute("a4"), "a4", "A4 is named, so the window finds it on the page");
  assert.equal(paper.paperAttribute("tabloid"), "folio");
  assert.equal(paper.paperAttribute("letter"), "letter");
  assert.equal(paper.pageRule("letter"), "@page { size: 215.9mm 279.4mm; margin: 0 }");
  assert.equal(paper.pageRule(undefined), "@page { size: 215.9mm 330.2mm; margin: 0 }");
});

test("a page shrinks only when it is taller than its sheet", () => {
  const mm = (x) => x / paper.MM_PER_PX;
  assert.equal(paper.fitZoom(mm(270), "letter"), 1);
  const k = paper.fitZoom(mm(290), "letter");
  assert.ok(k < 1 && k * 290 <= 279.4 - 3, "shrunk to fit with room to spare: " + k);
  assert.equal(paper.fitZoom(mm(600), "letter"), 0.8, "never below the floor");
  assert.equal(paper.fitZoom(mm(320), "folio"), 1);
});

test("fit rules: one zoom per page kind, from its tallest page", () => {
  const mm = (x) => x / paper.MM_PER_PX;
  const rules = paper.fitRules({one: [mm(280), mm(290)], two: [mm(250)]}, "letter");
  assert.match(rules, /@page \{ size: 215.9mm 279.4mm; margin: 0 \}/);
  assert.match(rules, /\.sf9-page--one \{ zoom: 0\.95\d*; \}/);
  assert.doesNotMatch(rules, /sf9-page--two/);
});

test("fit rules undo WebKitGTK's own print scale and still fit the sheet", () => {
  const mm = (x) => x / paper.MM_PER_PX;
  // The engine lays the print out at 90 px to the inch: every page shrinks by
  // 90/96, a page that fits already by that alone, a tall one by both.
  const rules = paper.fitRules({one: [mm(250)], two: [mm(300)]}, "letter", 90);
  const zoom = (which) => Number(new RegExp("sf9-page--" + which + " \\{ zoom: ([0-9.]+);").exec(rules)[1]);
  assert.equal(zoom("one"), 0.9375);
  const printedMm = (heightMm, z) => heightMm * z * 96 / 90;
  assert.ok(printedMm(300, zoom("two")) <= 279.4 - 3, "the tall page fits the sheet as printed: " + zoom("two"));
  assert.ok(printedMm(300, zoom("two")) > 279.4 - 4, "and is not shrunk more than it needs");
  assert.equal(paper.fitRules({one: [mm(250)], two: [mm(250)]}, "letter", 96), paper.pageRule("letter"));
  assert.equal(paper.engineZoom(undefined), 1);
  assert.equal(paper.engineZoom(0), 1);
});
