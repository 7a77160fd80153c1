"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const paper = require("../lib/paper");

// WebKitGTK's pixels to the inch of the sheet, as the window tells the page.
const ENGINE_PX = 90;

test("paper names and page rules", () => {
  assert.equal(paper.paperOf("nonsense"), "folio");
  assert.equal(paper.paperAttribute("a4"), "a4", "A4 is named, so the window finds it on the page");
  assert.equal(paper.paperAttribute("tabloid"), "folio");
  assert.equal(paper.paperAttribute("letter"), "letter");
  assert.equal(paper.pageRule("letter"), "@page { size: 215.9mm 279.4mm; margin: 0 }");
  assert.equal(paper.pageRule(undefined), "@page { size: 215.9mm 330.2mm; margin: 0 }");
});

test("the sheet in the engine's whole pixels, and the zoom that undoes the engine's scale", () => {
  for (const [name, px, w, h, start] of [
    ["letter", ENGINE_PX, 765, 990, 0.9375],
    ["a4", ENGINE_PX, 744, 1052, 0.9375],
    ["folio", ENGINE_PX, 765, 1170, 0.9375],
    ["letter", 96, 816, 1056, 1],
    // A window that says nothing (or nonsense) lays out at CSS's own 96.
    ["letter", undefined, 816, 1056, 1],
    ["letter", 0, 816, 1056, 1],
  ]) {
    const sheet = paper.printSheet(name, px);
    assert.deepEqual([sheet.w, sheet.h], [w, h], name + " at " + px);
    assert.deepEqual(paper.startZoom(sheet), {one: start, two: start}, name + " at " + px);
  }
});

test("a page shrinks only when it is taller than its sheet less the room", () => {
  assert.equal(paper.fitShare(270, "letter"), 1);
  assert.equal(paper.fitShare(279.4 - 3, "letter"), 1);
  const k = paper.fitShare(290, "letter");
  assert.ok(k < 1 && k * 290 <= 279.4 - 3 && k * 290 > 279.4 - 4, "shrunk to fit with room to spare: " + k);
  assert.equal(paper.fitShare(320, "folio"), 1);
  assert.equal(paper.fitShare(NaN, "letter"), 1, "a page that cannot be measured is left alone");
});

// A card page as the engine lays it out: `mm` tall at its natural size, of
// which `fixedPx` engine pixels (rules and rounded rows) do not shrink under
// a zoom. Answers its height in the engine's pixels at zoom `z`.
function pageAt(mm, fixedPx) {
  return (z) => (mm - fixedPx * 25.4 / ENGINE_PX) / 25.4 * 96 * z + fixedPx;
}

// The fit as the page runs it, measuring every page at the zooms it is given.
// The page's measure answers once a layout settles, so the fit is run again
// with a measure that answers later, and must come out alike.
async function fitted(name, pages) {
  const sheet = paper.printSheet(name, ENGINE_PX);
  const heightsAt = (zoom) => ({one: pages.one.map((h) => h(zoom.one)), two: pages.two.map((h) => h(zoom.two))});
  let rounds = 0;
  const {zoom, heights} = await paper.fitZoom(sheet, name, (at) => {
    rounds += 1;
    return heightsAt(at);
  });
  const later = await paper.fitZoom(sheet, name, (at) => new Promise((done) => setImmediate(() => done(heightsAt(at)))));
  assert.deepEqual(later, {zoom, heights}, "a measure that answers later fits alike");
  return {zoom, heights, rounds, sheet};
}

const printedMm = (px) => px * 25.4 / ENGINE_PX;

test("each page kind takes the zoom its tallest page needs, and prints within its sheet", async () => {
  const {zoom, sheet} = await fitted("letter", {one: [pageAt(250, 0), pageAt(300, 0)], two: [pageAt(250, 0)]});
  assert.equal(zoom.two, 0.9375, "a kind that fits prints at its natural size");
  assert.ok(zoom.one < 0.9375, "the tall page's kind shrinks: " + zoom.one);
  const tallest = printedMm(pageAt(300, 0)(zoom.one));
  assert.ok(tallest <= 279.4 - 3, "the tallest page fits the sheet as printed: " + tallest);
  assert.ok(tallest > 279.4 - 4, "and is not shrunk more than it needs: " + tallest);
  assert.equal(paper.printRules("letter", zoom),
               paper.pageRule("letter") + "\n@media print { .sf9-page--one { zoom: " + zoom.one + "; } }\n" +
               "@media print { .sf9-page--two { zoom: 0.9375; } }");
  assert.equal(sheet.px, ENGINE_PX);
});

test("a page that does not shrink in proportion is measured again until it fits", async () => {
  // Rows and rules in whole pixels: the first step alone leaves it too tall.
  const page = pageAt(330, 120);
  const {zoom, rounds} = await fitted("letter", {one: [page], two: []});
  assert.ok(rounds > 2, "laid out more than once: " + rounds);
  assert.ok(printedMm(page(zoom.one)) <= 279.4 - 3, "it fits at last: " + printedMm(page(zoom.one)));
});

test("no page shrinks below half its natural size", async () => {
  const {zoom} = await fitted("a4", {one: [pageAt(2000, 0)], two: [pageAt(600, 0)]});
  assert.deepEqual(zoom, {one: 0.4687, two: 0.4687});
  const step = paper.nextZoom(paper.printSheet("a4", ENGINE_PX), "a4", zoom, {one: [99999], two: []});
  assert.equal(step.again, false, "at the floor, a page too tall is left there");
});

test("the fit is measured at most its number of tries, and the last step's zooms print", async () => {
  const sheet = paper.printSheet("letter", ENGINE_PX);
  // A hair taller than the sheet less the room at any zoom: every step shrinks
  // it a little, never down to the floor.
  const tall = (279.4 - 3) * 1.0005 / 25.4 * ENGINE_PX;
  const measured = [];
  const {zoom, heights} = await paper.fitZoom(sheet, "letter", (at) => {
    measured.push(at);
    return {one: [tall], two: []};
  });
  assert.equal(measured.length, paper.MOST_TRIES);
  const last = paper.nextZoom(sheet, "letter", measured[measured.length - 1], heights);
  assert.equal(last.again, true, "it would have shrunk again");
  assert.deepEqual(zoom, last.zoom);
});

test("print rules name only the kinds that are zoomed", () => {
  assert.equal(paper.printRules("legal", {one: 1, two: 1}), paper.pageRule("legal"));
  assert.equal(paper.printRules("legal", {one: 1, two: 0.8}),
               paper.pageRule("legal") + "\n@media print { .sf9-page--two { zoom: 0.8; } }");
});
