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

function paperOf(name) {
  return PAPERS.hasOwnProperty(name) ? name : DEFAULT_PAPER;
}

// What the body's data-paper says: the stylesheet takes A4 for anything else.
function paperAttribute(name) {
  name = paperOf(name);
  return name === "a4" ? "" : name;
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

// The print rules of the page for one set of measured cards: each page kind
// shrinks by the zoom its tallest page needs, so every card of a set looks
// alike and each page stays on its own sheet.
function fitRules(heights, name) {
  var rules = [pageRule(name)];
  ["one", "two"].forEach(function (which) {
    var tallest = Math.max.apply(null, [0].concat(heights[which] || []));
    var k = fitZoom(tallest, name);
    if (k < 1) rules.push("@media print { .sf9-page--" + which + " { zoom: " + k + "; } }");
  });
  return rules.join("\n");
}

module.exports = {
  PAPERS: PAPERS, PAPER_ORDER: PAPER_ORDER, DEFAULT_PAPER: DEFAULT_PAPER, MM_PER_PX: MM_PER_PX,
  paperOf: paperOf, paperAttribute: paperAttribute, pageRule: pageRule, fitZoom: fitZoom, fitRules: fitRules,
};
