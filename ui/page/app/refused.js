"use strict";
// Entries that are no grade or no count of days, and LRNs that are not 12
// digits or are another learner's, named before the cards are printed or the
// grades exported, and texts longer than a workbook cell holds before the
// grades are exported: the teacher goes there or goes on.
var dom = require("./dom");
var store = require("./state");
var checks = require("../lib/checks");
var text = require("../lib/text");

var el = dom.el;
var goTo = null; // set by main: function (learnerId, bind)
var SHOWN = 12;

function describe(p) {
  return p.where + ": \u201c" + text.isolate(checks.shownValue(p.value)) + "\u201d is " + p.reason;
}

function learnerCount(n) {
  return (n === 1 ? "1 learner has " : text.grouped(n) + " learners have ");
}

// What the list holds, and what it means for the cards.
function explain(found) {
  var entries = 0, lrns = 0;
  found.forEach(function (f) {
    if (f.problems.some(function (p) { return p.bind !== "learner.lrn"; })) entries++;
    if (f.problems.some(function (p) { return p.bind === "learner.lrn"; })) lrns++;
  });
  var out = [];
  if (entries) {
    out.push(learnerCount(entries) + "entries that are not grades from 60 to 100 or whole " +
      "numbers of days. They are marked in red, and what is computed from them (final grades, general average, " +
      "days absent) stays blank on the cards.");
  }
  if (lrns) {
    out.push(learnerCount(lrns) + "an LRN that is not 12 digits or is another learner's. It is marked in red " +
      "on the Learners tab, and the card prints it as it is.");
  }
  return out;
}

// The texts the workbook cuts to what a cell holds, in a sentence.
function explainCuts(cuts) {
  var named = cuts.slice(0, 6).map(function (c) { return c.where + " (" + text.grouped(c.length) + " characters)"; });
  if (cuts.length > named.length) named.push("and " + text.grouped(cuts.length - named.length) + " more");
  var most = text.grouped(checks.MOST_CELL_CHARACTERS);
  return "A workbook cell holds at most " + most + " characters, so only the first " + most + " of these are exported: " +
    named.join("; ") + ".";
}

// Answers true to go on with `what` ("print" or "export"), false to stop.
function confirmOutput(what) {
  var doc = store.state.doc;
  var found = doc ? checks.sectionProblems(doc) : [];
  var cuts = doc && what === "export" ? checks.workbookCuts(doc) : [];
  if (!found.length && !cuts.length) return Promise.resolve(true);
  var all = [];
  found.forEach(function (f) {
    f.problems.forEach(function (p) { all.push({learner: f.learner, index: f.index, problem: p}); });
  });
  var chosen = null;
  var items = all.slice(0, SHOWN).map(function (a) {
    return el("li", {}, [
      store.learnerLabel(a.learner, a.index) + " \u2014 " + describe(a.problem) + " ",
      el("button", {type: "button", class: "link", text: "Go there", on: {click: function () {
        chosen = a;
        var main = document.querySelector("#dlgActions .primary");
        if (main) main.click();
      }}}),
    ]);
  });
  if (all.length > SHOWN) items.push(el("li", {text: "and " + (all.length - SHOWN) + " more."}));
  var verb = what === "export" ? "Export" : "Print";
  var body = explain(found).concat(cuts.length ? [explainCuts(cuts)] : []);
  if (items.length) body.push(el("ul", {style: "max-height: 16em; overflow: auto; margin: 0.5em 0; padding-left: 1.2em"}, items));
  var actions = [{label: "Cancel", value: false, primary: !all.length}, {label: verb + " anyway", value: true}];
  if (all.length) {
    actions.push({label: all.length === 1 ? "Go there" : "Go to the first one", primary: true,
                  value: function () { return chosen || all[0]; }});
  }
  return dom.dialog("Check these entries first", body, actions).then(function (answer) {
    if (answer === true) return true;
    if (answer && answer.learner && goTo) goTo(answer.learner.id, answer.problem.bind);
    return false;
  });
}

module.exports = {
  init: function (go) { goTo = go; },
  confirmOutput: confirmOutput,
};
