"use strict";
// The fill-ins of a card's identity lines (name, LRN, age, sex, grade,
// section) keep their text on one line, so a long name would run on over
// "Age:" and "Sex:" of the printed card. Such a fill-in gets a smaller type
// until its text fits its own line, and where even the smallest type would
// not fit, its text wraps inside the fill-in instead.

var FILLS = ".sf9-idline > .sf9-fill";
// The smallest type, as a share of the card's own, and the step down to it.
var SMALLEST = 0.75;
var STEP = 0.05;

function overflows(node) {
  return node.scrollWidth > node.clientWidth + 1;
}

function fitFill(node) {
  node.style.removeProperty("font-size");
  node.style.removeProperty("white-space");
  node.style.removeProperty("overflow-wrap");
  // A fill-in that is not laid out (a screen not shown) has nothing to measure.
  if (!node.clientWidth || !overflows(node)) return;
  var size = parseFloat(window.getComputedStyle(node).fontSize);
  var share = Math.max(SMALLEST, Math.floor((node.clientWidth / node.scrollWidth) * 100) / 100);
  for (;;) {
    node.style.fontSize = (size * share).toFixed(2) + "px";
    if (!overflows(node) || share <= SMALLEST) break;
    share = Math.max(SMALLEST, share - STEP);
  }
  if (overflows(node)) {
    node.style.whiteSpace = "normal";
    node.style.overflowWrap = "anywhere";
  }
}

// Fits every identity fill-in of the cards under `root`.
function fitFills(root) {
  Array.prototype.forEach.call(root.querySelectorAll(FILLS), fitFill);
}

function isFill(node) {
  return !!(node && node.matches && node.matches(FILLS));
}

module.exports = {fitFills: fitFills, fitFill: fitFill, isFill: isFill};
