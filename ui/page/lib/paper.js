"use strict";
// Paper sizes and the arithmetic of fitting a card page onto its sheet. The
// card stylesheet does no arithmetic; every number it needs comes from here.

var PAPERS = {
  a4: {label: "A4", w: 210, h: 297},
  letter: {label: "Letter", w: 215.9, h: 279.4},
  folio: {label: "Folio (8.5 × 13 in)", w: 215.9, h: 330.2},
  legal: {label: "Legal", w: 215.9, h: 355.6},
};
var PAPER_ORDER = ["a4", "letter", "folio", "legal"];
var DEFAULT_PAPER = "folio";
var MM_PER_PX = 25.4 / 96;
// Room kept free at the foot of a shrunk page, for the rounding of printers.
var SAFETY_MM = 3;
// CSS pixels to the inch of the sheet where the engine honours the page's own
// @page size; WebKitGTK lays a print out at its own number (the window says
// which), so every length of the cards prints larger unless the page shrinks
// it back by the ratio.
var CSS_PX_PER_INCH = 96;

function paperOf(name) {
  return PAPERS.hasOwnProperty(name) ? name : DEFAULT_PAPER;
}

// What the body's data-paper says. A4 is named too (the stylesheet takes A4
// for any value it does not know), so the window always finds the paper.
function paperAttribute(name) {
  return paperOf(name);
}

function pageRule(name) {
  var p = PAPERS[paperOf(name)];
  return "@page { size: " + p.w + "mm " + p.h + "mm; margin: 0 }";
}

// The print engine's sheet in its own pixels: WebKitGTK takes the paper's size
// in points at 1.25 px a point (90 px to the inch, as the window says) and
// drops the part of a pixel. `pxPerInch` is the engine's number, CSS's 96
// where it honours the page's own @page size.
function printSheet(name, pxPerInch) {
  var p = PAPERS[paperOf(name)];
  var px = Number(pxPerInch) > 0 ? Number(pxPerInch) : CSS_PX_PER_INCH;
  return {px: px, w: Math.floor(p.w / 25.4 * px + 1e-6), h: Math.floor(p.h / 25.4 * px + 1e-6)};
}

// Page kinds of a card: the first sheet and the second, each with its zoom.
var KINDS = ["one", "two"];
// The smallest a page gets, as a share of its natural size: beyond it the
// type would no longer read.
var SMALLEST = 0.5;

function zoomOf(k) {
  return Math.floor(k * 10000) / 10000;
}

// The share of its size that makes a page `heightMm` tall fit its sheet with
// the room kept free: 1 when it fits already.
function fitShare(heightMm, name) {
  var room = PAPERS[paperOf(name)].h - SAFETY_MM;
  if (!(heightMm > room)) return 1;
  return Math.floor((room / heightMm) * 1000) / 1000;
}

// The zoom that undoes the print engine's own scale: 1 where it lays the
// print out at CSS pixels of 1/96 in, else the ratio of its pixels to those.
function engineZoom(pxPerInch) {
  var px = Number(pxPerInch);
  if (!(px > 0) || px === CSS_PX_PER_INCH) return 1;
  return px / CSS_PX_PER_INCH;
}

// The zoom of each page kind before anything is measured: the one that undoes
// the engine's own scale, so a page prints at its natural size.
function startZoom(sheet) {
  var natural = zoomOf(engineZoom(sheet.px));
  return {one: natural, two: natural};
}

// One step of the fit, from the heights of the pages (in the engine's pixels,
// laid out at the sheet's width) measured at `zoom`: each page kind whose
// tallest page is taller than its sheet (less the room) shrinks by the share
// that page needs, never below half its natural size. Under a zoom, rows,
// lines and rules take whole pixels of the engine, so a page does not shrink
// in proportion: the caller lays the cards out again at the zooms answered
// while `again` says one shrank. One zoom a kind keeps every card of a set
// alike and each page on its own sheet.
function nextZoom(sheet, name, zoom, heights) {
  var floor = zoomOf(startZoom(sheet).one * SMALLEST);
  var next = {};
  var again = false;
  KINDS.forEach(function (which) {
    var tallest = Math.max.apply(null, [0].concat((heights && heights[which]) || []));
    var share = fitShare(tallest * 25.4 / sheet.px, name);
    var smaller = Math.max(zoomOf(zoom[which] * share), floor);
    next[which] = zoom[which];
    if (share < 1 && smaller < zoom[which]) {
      next[which] = smaller;
      again = true;
    }
  });
  return {zoom: next, again: again};
}

// Measuring is laid out at most this many times; the zooms of the last round
// print.
var MOST_TRIES = 8;

// The whole fit, from the zooms of the natural size: steps while nextZoom says
// again, at most MOST_TRIES rounds. `measure(zoom)` lays the cards out at
// `zoom` and answers their heights as nextZoom takes them, or a Promise of
// them, since a layout is measured only once its faces are in. Answers a
// Promise of the zooms that print and the heights last measured.
function fitZoom(sheet, name, measure) {
  function round(zoom, tries) {
    return Promise.resolve(zoom).then(measure).then(function (heights) {
      var step = nextZoom(sheet, name, zoom, heights);
      return step.again && tries < MOST_TRIES ? round(step.zoom, tries + 1) : {zoom: step.zoom, heights: heights};
    });
  }
  return round(startZoom(sheet), 1);
}

// The page's print rules: its paper with no margins, and each page kind's
// zoom where it is not 1.
function printRules(name, zoom) {
  var zoomed = KINDS.filter(function (which) { return zoom[which] !== 1; });
  return [pageRule(name)].concat(zoomed.map(function (which) {
    return "@media print { .sf9-page--" + which + " { zoom: " + zoom[which] + "; } }";
  })).join("\n");
}

module.exports = {
  PAPERS: PAPERS, PAPER_ORDER: PAPER_ORDER, DEFAULT_PAPER: DEFAULT_PAPER, MM_PER_PX: MM_PER_PX,
  CSS_PX_PER_INCH: CSS_PX_PER_INCH, KINDS: KINDS, paperOf: paperOf, paperAttribute: paperAttribute,
  pageRule: pageRule, printSheet: printSheet, fitShare: fitShare, engineZoom: engineZoom, startZoom: startZoom,
  nextZoom: nextZoom, MOST_TRIES: MOST_TRIES, fitZoom: fitZoom, printRules: printRules,
};
