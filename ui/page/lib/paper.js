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

// The zoom that makes a page of `heightPx` (as laid out at the sheet's width)
// fit the sheet: 1 when it fits already, never below `floor`.
function fitZoom(heightPx, name, floor) {
  var sheet = PAPERS[paperOf(name)].h - SAFETY_MM;
  var height = heightPx * MM_PER_PX;
  if (!(height > sheet)) return 1;
  var k = Math.floor((sheet / height) * 1000) / 1000;
  return Math.max(k, floor || 0.8);
}

// The zoom that undoes the print engine's own scale: 1 where it lays the
// print out at CSS pixels of 1/96 in, else the ratio of its pixels to those.
function engineZoom(pxPerInch) {
  var px = Number(pxPerInch);
  if (!(px > 0) || px === CSS_PX_PER_INCH) return 1;
  return px / CSS_PX_PER_INCH;
}

// The print rules of the page for one set of measured cards (heights in CSS
// pixels of 1/96 in, laid out at the sheet's width): each page kind shrinks by
// the zoom its tallest page needs, so every card of a set looks alike and each
// page stays on its own sheet; `pxPerInch` is the print engine's own scale.
function fitRules(heights, name, pxPerInch) {
  var rules = [pageRule(name)];
  var engine = engineZoom(pxPerInch);
  ["one", "two"].forEach(function (which) {
    var tallest = Math.max.apply(null, [0].concat(heights[which] || []));
    var k = Math.floor(fitZoom(tallest, name) * engine * 10000) / 10000;
    if (k < 1) rules.push("@media print { .sf9-page--" + which + " { zoom: " + k + "; } }");
  });
  return rules.join("\n");
}

module.exports = {
  PAPERS: PAPERS, PAPER_ORDER: PAPER_ORDER, DEFAULT_PAPER: DEFAULT_PAPER, MM_PER_PX: MM_PER_PX,
  CSS_PX_PER_INCH: CSS_PX_PER_INCH, paperOf: paperOf, paperAttribute: paperAttribute, pageRule: pageRule,
  fitZoom: fitZoom, engineZoom: engineZoom, fitRules: fitRules,
};
