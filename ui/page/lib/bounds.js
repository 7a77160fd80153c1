"use strict";
// What one class section can hold: far more than any class, so that no real
// section meets these, while a file beyond them is refused at open before
// the page builds anything from it (every tab, check and print costs in
// proportion to these counts). The application holds print and export to
// the same numbers (base/section_bounds.h).
var text = require("./text");

var MOST_LEARNERS = 1000;
var MOST_PERIODS = 12;  // the card forms have 3 or 4
var MOST_AREAS = 50;    // the card forms start with 7 to 12

function count(v) {
  return Array.isArray(v) ? v.length : 0;
}

// The sentence that refuses an opened document (the parsed JSON, not yet made
// whole) beyond a section's bounds, or null when it is within them.
function refusal(value) {
  var section = value.section !== null && typeof value.section === "object" ? value.section : {};
  var over = [
    [count(value.learners), MOST_LEARNERS, "learners"],
    [count(section.periods), MOST_PERIODS, "grading periods"],
    [count(section.areas), MOST_AREAS, "learning areas"],
  ].find(function (c) { return c[0] > c[1]; });
  if (!over) return null;
  return "This file could not be opened: it holds " + text.grouped(over[0]) + " " + over[2] + ", and a section holds at most " +
    text.grouped(over[1]) + ". The file was not changed.";
}

module.exports = {MOST_LEARNERS: MOST_LEARNERS, MOST_PERIODS: MOST_PERIODS, MOST_AREAS: MOST_AREAS, refusal: refusal};
