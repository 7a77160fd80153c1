"use strict";
// The plain grid: one learner's grades and attendance typed into a table.
// It writes the same document values as the cards (through the bind keys)
// and shows the computed values at once.
var dom = require("./dom");
var store = require("./state");
var binds = require("../lib/binds");
var forms = require("../lib/forms");
var grades = require("../lib/grades");
var checks = require("../lib/checks");
var derived = require("../lib/derived");

var el = dom.el;
var current = null; // id of the learner shown

function learner() {
  var l = store.learnerOrFirst(current);
  if (l) current = l.id;
  return l;
}

function inputCell(bind, value, label, l) {
  var input = el("input", {type: "text", inputMode: "decimal", value: derived.shown(value), "aria-label": label,
                           dataset: {bind: bind}, autocomplete: "off"});
  input.addEventListener("input", function () {
    binds.applyBind(store.state.doc, l, bind, input.value);
    store.markDirty();
    refresh();
  });
  selectOnEntry(input);
  return el("td", {class: "num"}, [input]);
}

// Entering a cell, by click or by keys, selects what it holds: typing then
// replaces the value instead of adding to it ("3" typed into "3" is 3).
function selectOnEntry(input) {
  var fresh = false;
  input.addEventListener("focus", function () {
    input.select();
    fresh = true;
  });
  input.addEventListener("mouseup", function (e) {
    // The click that gave the focus would put the caret in place of the selection.
    if (fresh) e.preventDefault();
    fresh = false;
  });
  input.addEventListener("blur", function () { fresh = false; });
}

// Marks the entries that are no grade or no count of days, with the reason.
function markRefused(l) {
  var why = {};
  checks.learnerProblems(store.state.doc.section, l).forEach(function (p) { why[p.bind] = p.reason; });
  var inputs = document.querySelectorAll("#gradeTable input[data-bind], #attTable input[data-bind]");
  Array.prototype.forEach.call(inputs, function (input) {
    var reason = why[input.dataset.bind];
    input.classList.toggle("not-number", !!reason);
    if (reason) input.title = "Not counted: " + reason + ".";
    else input.removeAttribute("title");
  });
}

function render() {
  var doc = store.state.doc;
  var l = learner();
  store.fillLearnerSelect(dom.$("gridLearner"), current);
  var table = dom.clear(dom.$("gradeTable"));
  var att = dom.clear(dom.$("attTable"));
  if (!l) {
    table.appendChild(el("caption", {class: "hint", text: "Add learners first: on the Learners tab, by hand or from a register."}));
    return;
  }
  var s = doc.section;
  var periods = forms.periodLabels(s);
  var head = [el("th", {text: "Learning area"})];
  periods.forEach(function (p) { head.push(el("th", {text: s.form === "k10" ? "Term " + p : p})); });
  head.push(el("th", {text: "Final"}), el("th", {text: "Remark"}));
  table.appendChild(el("thead", {}, [el("tr", {}, head)]));
  var body = el("tbody");
  s.areas.forEach(function (a) {
    var cells = [el("td", {class: "label" + (a.component || a.sub ? " component" : ""), text: String(a.label || "")})];
    var typed = Array.isArray(l.grades[a.key]) ? l.grades[a.key] : [];
    periods.forEach(function (p, i) {
      if (a.derived) cells.push(el("td", {class: "computed", dataset: {out: "term" + i + ":" + a.key}}));
      else if (!grades.periodTaken(a, i)) cells.push(el("td", {class: "off", title: "Not taken"}));
      else cells.push(inputCell("grade:" + a.key + ":" + i, typed[i], a.label + ", " + p, l));
    });
    cells.push(el("td", {class: "computed", dataset: {out: "final:" + a.key}}),
               el("td", {class: "computed", dataset: {out: "remark:" + a.key}}));
    body.appendChild(el("tr", {}, cells));
  });
  body.appendChild(el("tr", {class: "ga"}, [el("td", {class: "label", text: "General Average"})].concat(
    periods.map(function () { return el("td", {}); }),
    [el("td", {class: "computed", dataset: {out: "ga"}}), el("td", {class: "computed", dataset: {out: "ga-remark"}})])));
  table.appendChild(body);

  var months = s.months;
  att.appendChild(el("thead", {}, [el("tr", {}, [el("th", {text: ""})].concat(
    months.map(function (m) { return el("th", {text: String(m)}); }), [el("th", {text: "Total"})]))]));
  var rows = el("tbody");
  [["days", "School days"], ["present", "Days present"]].forEach(function (r) {
    rows.appendChild(el("tr", {}, [el("td", {class: "label", text: r[1]})].concat(
      months.map(function (m, i) { return inputCell(r[0] + ":" + i, l.attendance[r[0]][i], r[1] + ", " + m, l); }),
      [el("td", {class: "computed", dataset: {out: "att-" + r[0]}})])));
  });
  rows.appendChild(el("tr", {}, [el("td", {class: "label", text: "Days absent"})].concat(
    months.map(function (m, i) { return el("td", {class: "computed", dataset: {out: "absent" + i}}); }),
    [el("td", {class: "computed", dataset: {out: "att-absent"}})])));
  att.appendChild(rows);
  refresh();
}

// Refills the computed cells from the document, with the values the cards
// show in their page-computed cells.
function refresh() {
  var l = learner();
  if (!l) return;
  markRefused(l);
  var values = derived.derivedCells(store.state.doc.section, l);
  var cells = document.querySelectorAll("#gradeTable [data-out], #attTable [data-out]");
  Array.prototype.forEach.call(cells, function (td) {
    var out = td.dataset.out, at = out.indexOf(":");  // an area key may hold ":" itself
    var v = at >= 0 ? (values.rows[out.slice(at + 1)] || {})[out.slice(0, at)] : values.card[out];
    td.textContent = v || "";
    td.classList.toggle("bad", v === "Failed" || /^-/.test(v || ""));
  });
}

// Enter moves down the column, as in a spreadsheet. (The learner keys work on
// the whole screen: main.js.)
function onKey(e) {
  var t = e.target;
  if (e.key !== "Enter" || t.tagName !== "INPUT") return;
  e.preventDefault();
  var td = t.parentNode, tr = td.parentNode;
  var col = Array.prototype.indexOf.call(tr.children, td);
  var next = tr.nextElementSibling;
  var dir = e.shiftKey ? "previousElementSibling" : "nextElementSibling";
  next = tr[dir];
  while (next) {
    var cell = next.children[col];
    var input = cell && cell.querySelector("input");
    if (input) { input.focus(); return; }
    next = next[dir];
  }
}

function step(by) {
  var list = store.state.doc.learners;
  var i = list.indexOf(learner());
  var j = Math.max(0, Math.min(list.length - 1, i + by));
  if (list[j]) show(list[j].id);
}

function show(id) {
  var focused = document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.bind : null;
  current = id;
  render();
  if (focused) {
    var again = dom.$("gradeTable").querySelector('[data-bind="' + focused.replace(/["\\]/g, "\\$&") + '"]') ||
                dom.$("attTable").querySelector('[data-bind="' + focused.replace(/["\\]/g, "\\$&") + '"]');
    if (again) again.focus();
  }
}

// Shows a learner with one cell focused (its text selected).
function focusCell(id, bind) {
  current = id;
  render();
  var sel = '[data-bind="' + String(bind).replace(/["\\]/g, "\\$&") + '"]';
  var input = dom.$("gradeTable").querySelector(sel) || dom.$("attTable").querySelector(sel);
  if (input) input.focus();
}

function copyDays() {
  var l = learner();
  if (!l) return;
  var days = l.attendance.days.slice();
  store.state.doc.learners.forEach(function (o) { o.attendance.days = days.slice(); });
  store.markDirty();
  dom.status("Class days copied to every learner.", "good");
}

function init() {
  dom.$("gridLearner").addEventListener("change", function () { show(dom.$("gridLearner").value); });
  dom.$("gridPrev").addEventListener("click", function () { step(-1); });
  dom.$("gridNext").addEventListener("click", function () { step(1); });
  dom.$("gradeTable").addEventListener("keydown", onKey);
  dom.$("attTable").addEventListener("keydown", onKey);
  dom.$("copyDays").addEventListener("click", copyDays);
}

module.exports = {init: init, render: render, show: show, step: step, focusCell: focusCell,
                  current: function () { return current; }, pick: function (id) { current = id; }};
