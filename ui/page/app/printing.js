"use strict";
// Printing the cards and exporting the grades. The renderer writes the cards;
// the page picks the paper, makes each page fit its sheet and prints.
var bridge = require("./bridge");
var dom = require("./dom");
var store = require("./state");
var preview = require("./preview");
var fills = require("./fills");
var refused = require("./refused");
var documents = require("../lib/document");
var payload = require("../lib/payload");
var paper = require("../lib/paper");

var el = dom.el;

// The page's paper, where the stylesheet and the window read it.
function applyPaper(name) {
  document.body.setAttribute("data-paper", paper.paperAttribute(name));
}

// The print engine's CSS pixels to the inch of the sheet, where the window
// says so (WebKitGTK does not honour the page's @page size and has its own);
// undefined elsewhere, which the fit rule takes as CSS's own.
function printPxPerInch() {
  var layout = window.sf9 && window.sf9.printLayout;
  return layout ? layout.pxPerInch : undefined;
}

// The rules under which the cards are measured: the print container as wide
// as the engine's sheet and every page at the zoom it would print at.
function measuringRules(name, sheet, zoom) {
  return [paper.pageRule(name), "body.pvl-measuring #printAll { width: " + sheet.w + "px; }"].concat(
    paper.KINDS.map(function (which) {
      return "body.pvl-measuring #printAll .sf9-page--" + which + " { zoom: " + zoom[which] + "; }";
    })).join("\n");
}

function fontsReady() {
  return document.fonts && document.fonts.ready ? document.fonts.ready : Promise.resolve();
}

// Resolves once the cards are laid out in the faces they print in. A face is
// asked for only when text that needs it is laid out, so the layout comes
// first: fonts.ready alone answers at once for cards that are not shown.
function settled(box) {
  void box.offsetHeight;
  return fontsReady().then(function () {
    return document.fonts && document.fonts.status === "loading" ? settled(box) : undefined;
  });
}

// The height of each page in the engine's pixels, by kind. A page fills the
// sheet's width, so its height is the sheet's width times its own proportion,
// whichever way the engine reports the box of a zoomed element.
function measure(box, sheet) {
  var heights = {one: [], two: []};
  Array.prototype.forEach.call(box.querySelectorAll(".sf9-page"), function (page) {
    var r = page.getBoundingClientRect();
    if (!r.width) return;
    heights[page.classList.contains("sf9-page--two") ? "two" : "one"].push(sheet.w * r.height / r.width);
  });
  return heights;
}

// Lays the cards out as the engine prints them: the print container as wide as
// its sheet, each page at the sheet's width with no minimum height and at the
// zoom it prints at, in the faces it prints in; measures them and lays them
// out again at the zooms the fit rule (lib/paper.js) answers, until every
// page kind fits. Then writes the page's print rules with those zooms.
// Answers the heights last measured.
function fit(name) {
  var box = dom.$("printAll");
  var fitStyle = dom.$("pvl-fit");
  var sheet = paper.printSheet(name, printPxPerInch());
  // The zooms last laid out: they print too when the fit fails halfway.
  var zoom = paper.startZoom(sheet);
  document.body.classList.add("pvl-measuring");
  // The faces are asked for by laying out the first card alone: the cards of
  // a set share their faces, and a face that comes in after the whole set is
  // laid out would have it laid out twice.
  fitStyle.textContent = measuringRules(name, sheet, zoom) +
    "\nbody.pvl-measuring #printAll .sf9-doc ~ .sf9-doc { display: none; }";
  function layOut(at) {
    zoom = at;
    fitStyle.textContent = measuringRules(name, sheet, zoom);
    return settled(box).then(function () {
      fills.fitFills(box);
      return measure(box, sheet);
    });
  }
  return settled(box).then(function () {
    return paper.fitZoom(sheet, name, layOut);
  }).then(function (fitted) {
    zoom = fitted.zoom;
    document.body.classList.remove("pvl-measuring");
    fitStyle.textContent = paper.printRules(name, zoom);
    return fitted.heights;
  }, function (e) {
    document.body.classList.remove("pvl-measuring");
    fitStyle.textContent = paper.printRules(name, zoom);
    throw e;
  });
}

// Puts the cards of `ids` (all learners when null) into the print container,
// fitted to the paper. Answers the suggested title, or null after telling why.
function prepare(ids, name) {
  var p = payload.buildPayload(store.state.doc, ids);
  if (!p.learners.length) {
    dom.tell("Nothing to print", "The section has no learners yet.");
    return Promise.resolve(null);
  }
  dom.status("Preparing " + p.learners.length + " card" + (p.learners.length === 1 ? "" : "s") + "…");
  return bridge.call("build_output", ids && ids.length === 1 ? "card" : "set", p).then(function (answer) {
    if (!answer || answer.ok !== true) {
      dom.tell("Not printed", String(answer && answer.message || "The cards could not be made."));
      return null;
    }
    applyPaper(name);
    dom.$("printAll").innerHTML = answer.html;
    return fit(name).then(function () {
      return String(answer.title || "SF9");
    });
  }, function (e) {
    dom.tell("Not printed", e.message);
    return null;
  });
}

// One print at a time: from the teacher's Print until the engine's print
// (and its print window) is over, another is refused, never queued.
var busy = false;

function refuseWhileBusy() {
  if (!busy) return false;
  dom.tell("Already printing", "The cards are still being printed. Finish or cancel the print window first.");
  return true;
}

function printNow(ids, name) {
  if (refuseWhileBusy()) return Promise.resolve(false);
  busy = true;
  return prepare(ids, name).then(function (title) {
    if (title === null) {
      busy = false;
      return false;
    }
    // The print window may print after window.print() has returned, so the
    // set stays in place: "printing-set" changes nothing on the screen. The
    // document's title names the file a PDF printer proposes.
    var before = document.title;
    document.title = title;
    document.body.classList.add("printing-set");
    var over = false;
    function done() {
      if (over) return;
      over = true;
      busy = false;
      document.title = before;
      window.removeEventListener("afterprint", done);
    }
    window.addEventListener("afterprint", done);
    dom.status("");
    // The window's print answers a Promise settled once its print is over.
    var printed;
    try {
      printed = window.print();
    } catch (e) {
      done();
      throw e;
    }
    Promise.resolve(printed).then(done, done);
    return true;
  }, function (e) {
    busy = false;
    throw e;
  });
}

// A choice of the papers, on the teacher's paper.
function paperSelect() {
  var sheet = el("select", {}, paper.PAPER_ORDER.map(function (p) { return el("option", {value: p, text: paper.PAPERS[p].label}); }));
  sheet.value = paper.paperOf(store.setting("paper"));
  return sheet;
}

function printDialog() {
  if (!store.state.doc) return;
  return refused.confirmOutput("print").then(function (go) { return go ? askPrint() : false; });
}

function askPrint() {
  var doc = store.state.doc;
  if (!doc) return;
  if (refuseWhileBusy()) return Promise.resolve(false);
  var who = el("select", {}, [el("option", {value: "", text: "Every learner (" + doc.learners.length + ")"})].concat(
    doc.learners.map(function (l, i) { return el("option", {value: l.id, text: store.learnerLabel(l, i)}); })));
  var shownId = preview.current();
  if (document.body.classList.contains("cards-open") && shownId) who.value = shownId;
  var sheet = paperSelect();
  var lines = el("input", {type: "checkbox", checked: !!(doc.section.print.hide && doc.section.print.hide.lines)});
  var nudge = doc.section.print.nudge && typeof doc.section.print.nudge === "object" ? doc.section.print.nudge : {};
  var nx = el("input", {type: "number", step: "0.5", value: String(nudge.x || 0), style: "width:5em"});
  var ny = el("input", {type: "number", step: "0.5", value: String(nudge.y || 0), style: "width:5em"});
  return dom.dialog("Print report cards", [
    el("label", {class: "field"}, ["Cards", who]),
    el("label", {class: "field"}, ["Paper", sheet]),
    el("label", {class: "field check"}, [lines, "Print without lines (on forms that already have them)"]),
    el("div", {class: "field"}, ["Move every page on the paper (mm, right and down)",
      el("span", {class: "row"}, [nx, ny])]),
    el("p", {class: "hint", text: "Each card prints on two sheets. The print window opens on this paper: " +
      "keep it there, and keep the scale at 100%. To print on another paper, choose it here instead."}),
  ], [{label: "Cancel", value: null}, {label: "Print", primary: true, value: function () { return true; }}]).then(function (go) {
    if (!go) return false;
    var print = doc.section.print;
    var before = JSON.stringify(print);
    // Only a changed choice touches the section: the paper is a setting.
    var hidden = !!(print.hide && print.hide.lines);
    if (lines.checked !== hidden) {
      var hide = documents.child(print, "hide");
      if (lines.checked) hide.lines = true; else delete hide.lines;
    }
    var x = Number(nx.value) || 0, y = Number(ny.value) || 0;
    var was = print.nudge && typeof print.nudge === "object" ? print.nudge : {};
    if (x !== (Number(was.x) || 0) || y !== (Number(was.y) || 0)) {
      if (x || y) print.nudge = {x: x, y: y}; else delete print.nudge;
    }
    if (JSON.stringify(print) !== before) store.markDirty();
    if (sheet.value !== store.setting("paper")) store.saveSetting("paper", sheet.value);
    return printNow(who.value ? [who.value] : null, sheet.value);
  });
}

function exportGrades() {
  if (!store.state.doc) return Promise.resolve(false);
  return refused.confirmOutput("export").then(function (go) { return go ? exportNow() : false; });
}

function exportNow() {
  var doc = store.state.doc;
  if (!doc) return Promise.resolve(false);
  return bridge.call("export_output", "grades", "xlsx", payload.buildPayload(doc)).then(function (answer) {
    if (answer && answer.ok === true) {
      var where = /^(.*)([\\/])[^\\/]*$/.exec(String(answer.path || ""));
      var folder = where ? where[1] || where[2] : "";
      dom.status(String(answer.message || "Exported.") + (folder ? " in the folder " + folder + "." : ""), "good");
      return true;
    }
    if (answer && answer.reason === "cancelled") return false;
    dom.tell("Not exported", String(answer && answer.message || "The grades could not be exported."));
    return false;
  }, function (e) {
    dom.tell("Not exported", e.message);
    return false;
  });
}

module.exports = {applyPaper: applyPaper, paperSelect: paperSelect, printDialog: printDialog, printNow: printNow,
                  prepare: prepare, fit: fit, exportGrades: exportGrades};
