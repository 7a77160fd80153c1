"use strict";
// Printing the cards and exporting the grades. The renderer writes the cards;
// the page picks the paper, makes each page fit its sheet and prints.
var bridge = require("./bridge");
var dom = require("./dom");
var store = require("./state");
var preview = require("./preview");
var refused = require("./refused");
var documents = require("../lib/document");
var payload = require("../lib/payload");
var paper = require("../lib/paper");

var el = dom.el;

function applyPaper(name) {
  var attr = paper.paperAttribute(name);
  if (attr) document.body.setAttribute("data-paper", attr);
  else document.body.removeAttribute("data-paper");
}

// Lays the cards out as the printer will (each page at the sheet's width,
// with no minimum height), measures every page and writes the page's print
// rules: the sheet size and, where a page would spill, its zoom.
function fit(name) {
  var box = dom.$("printAll");
  var fitStyle = dom.$("pvl-fit");
  fitStyle.textContent = paper.pageRule(name);
  document.body.classList.add("pvl-measuring");
  var heights = {one: [], two: []};
  Array.prototype.forEach.call(box.querySelectorAll(".sf9-page"), function (page) {
    var which = page.classList.contains("sf9-page--two") ? "two" : "one";
    heights[which].push(page.getBoundingClientRect().height);
  });
  document.body.classList.remove("pvl-measuring");
  fitStyle.textContent = paper.fitRules(heights, name);
  return heights;
}

function fontsReady() {
  return document.fonts && document.fonts.ready ? document.fonts.ready : Promise.resolve();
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
    return fontsReady().then(function () {
      fit(name);
      return String(answer.title || "SF9");
    });
  }, function (e) {
    dom.tell("Not printed", e.message);
    return null;
  });
}

function printNow(ids, name) {
  return prepare(ids, name).then(function (title) {
    if (title === null) return false;
    // The print window may print after window.print() has returned, so the
    // set stays in place: "printing-set" changes nothing on the screen. The
    // document's title names the file a PDF printer proposes.
    var before = document.title;
    document.title = title;
    document.body.classList.add("printing-set");
    function done() {
      document.title = before;
      window.removeEventListener("afterprint", done);
      document.removeEventListener("mousedown", done, true);
      document.removeEventListener("keydown", done, true);
    }
    window.addEventListener("afterprint", done);
    document.addEventListener("mousedown", done, true);
    document.addEventListener("keydown", done, true);
    dom.status("");
    window.print();
    return true;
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
    el("p", {class: "hint", text: "Each card prints on two sheets. In the print window, keep the scale at 100% and the margins at none."}),
  ], [{label: "Cancel", value: null}, {label: "Print", primary: true, value: function () { return true; }}]).then(function (go) {
    if (!go) return false;
    var print = doc.section.print;
    var before = JSON.stringify(print);
    var hide = documents.child(print, "hide");
    if (lines.checked) hide.lines = true; else delete hide.lines;
    var x = Number(nx.value) || 0, y = Number(ny.value) || 0;
    if (x || y) print.nudge = {x: x, y: y}; else delete print.nudge;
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
