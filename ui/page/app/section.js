"use strict";
// The section's own details: school and class, learners, learning areas.
var bridge = require("./bridge");
var dom = require("./dom");
var store = require("./state");
var documents = require("../lib/document");
var binds = require("../lib/binds");
var checks = require("../lib/checks");
var text = require("../lib/text");
var forms = require("../lib/forms");
var grades = require("../lib/grades");
var register = require("../lib/register");
var importReview = require("../lib/import_review");
var bounds = require("../lib/bounds");

var el = dom.el;

var CLASS_FIELDS = [
  {head: "School"},
  {part: "school", key: "name", label: "School name"},
  {part: "school", key: "school_id", label: "School ID"},
  {part: "school", key: "region", label: "Region"},
  {part: "school", key: "division", label: "Division"},
  {part: "school", key: "district", label: "District"},
  {part: "school", key: "address", label: "Address"},
  {part: "school", key: "school_head", label: "School head"},
  {head: "Class"},
  {part: "class", key: "grade", label: "Grade level"},
  {part: "class", key: "section", label: "Section"},
  {part: "class", key: "school_year", label: "School year", placeholder: "2024-2025"},
  {part: "school", key: "adviser", label: "Adviser"},
];

var MAX_LOGO_BYTES = 1024 * 1024;

// The school's own seal, printed at the right of the masthead: an image file
// read into the section as a data URI (the cards take no file paths).
function logoField(s) {
  var note = el("span", {class: "hint", text: s.school.logo_school ? "A logo is set." : "No logo: the right seal stays empty."});
  var pick = el("input", {type: "file", accept: "image/png,image/jpeg,image/webp,image/gif", "aria-label": "School logo"});
  pick.addEventListener("change", function () {
    var file = pick.files && pick.files[0];
    if (!file) return;
    if (file.size > MAX_LOGO_BYTES) { dom.tell("Logo not used", "That picture is larger than 1 MB. Choose a smaller one."); return; }
    var reader = new FileReader();
    reader.onload = function () {
      var uri = String(reader.result || "");
      if (!/^data:image\/(png|jpeg|webp|gif);base64,/.test(uri)) {
        dom.tell("Logo not used", "That file is not a picture the cards can show (PNG, JPEG, WebP or GIF).");
        return;
      }
      s.school.logo_school = uri;
      store.markDirty();
      renderClass();
    };
    reader.readAsDataURL(file);
  });
  var remove = el("button", {type: "button", class: "link", text: "Remove the logo", disabled: !s.school.logo_school,
    on: {click: function () { s.school.logo_school = ""; store.markDirty(); renderClass(); }}});
  return el("div", {class: "field"}, ["School logo", pick, el("span", {class: "row"}, [note, remove])]);
}

function renderClass() {
  var form = dom.clear(dom.$("classForm"));
  var s = store.state.doc.section;
  CLASS_FIELDS.forEach(function (f) {
    if (f.head) { form.appendChild(el("h3", {text: f.head})); return; }
    var input = el("input", {type: "text", value: binds.toBox(f.part, f.key, s[f.part][f.key] || ""), placeholder: f.placeholder || "",
      on: {input: function () { s[f.part][f.key] = binds.fromBox(f.part, f.key, input.value); store.markDirty(); }}});
    form.appendChild(el("label", {class: "field"}, [f.label, input]));
    if (f.key === "school_head") form.appendChild(logoField(s));
  });
  form.appendChild(listField("Attendance months, in order (commas between)", s.months, function (list) {
    s.months = list;
  }));
}

// A short list typed as one line: "Jun, Jul, Aug".
function listField(label, list, write) {
  var input = el("input", {type: "text", value: (list || []).map(String).join(", "),
    on: {change: function () {
      var items = input.value.split(",").map(function (x) { return x.trim(); }).filter(Boolean);
      if (!items.length || write(items) === false) { input.value = (list || []).join(", "); return; }
      store.markDirty();
    }}});
  return el("label", {class: "field wide"}, [label, input]);
}

var LEARNER_COLUMNS = [
  {key: "name", label: "Name (Last, First Middle)", size: 30},
  {key: "sex", label: "Sex", choices: ["", "M", "F"]},
  {key: "lrn", label: "LRN", size: 13},
  {key: "age", label: "Age", size: 3},
  {key: "birth", label: "Birth date", size: 10},
  {key: "track", label: "Track (SHS)", size: 14},
];

function renderLearners() {
  var doc = store.state.doc;
  var table = dom.clear(dom.$("learnerTable"));
  table.appendChild(el("thead", {}, [el("tr", {}, [el("th", {text: "#"})].concat(
    LEARNER_COLUMNS.map(function (c) { return el("th", {text: c.label}); }), [el("th", {text: ""})]))]));
  var body = el("tbody");
  doc.learners.forEach(function (l, i) {
    var cells = [el("td", {class: "label", text: String(i + 1)})];
    LEARNER_COLUMNS.forEach(function (c) {
      var input;
      if (c.choices) {
        input = el("select", {"aria-label": c.label + " of learner " + (i + 1)},
          c.choices.map(function (v) { return el("option", {value: v, text: v || "–"}); }));
        input.value = l[c.key] || "";
        input.addEventListener("change", function () { l[c.key] = input.value; store.markDirty(); });
      } else {
        input = el("input", {type: "text", size: c.size, value: binds.toBox("learner", c.key, l[c.key] || ""),
          "aria-label": c.label + " of learner " + (i + 1), dataset: c.key === "lrn" ? {lrn: l.id} : {},
          on: {input: function () {
            l[c.key] = binds.fromBox("learner", c.key, input.value);
            store.markDirty();
            // An LRN's marks name other learners: a name or an LRN changes them.
            if (c.key === "lrn" || c.key === "name") markLrns();
          }}});
      }
      cells.push(el("td", {}, [input]));
    });
    cells.push(el("td", {class: "act"}, [
      el("button", {type: "button", class: "link", text: "Up", disabled: i === 0, "aria-label": "Move up",
        on: {click: function () { move(i, -1); }}}),
      el("button", {type: "button", class: "link", text: "Down", disabled: i === doc.learners.length - 1, "aria-label": "Move down",
        on: {click: function () { move(i, 1); }}}),
      el("button", {type: "button", class: "link", text: "Remove", "aria-label": "Remove learner " + (i + 1),
        on: {click: function () { remove(l); }}}),
    ]));
    body.appendChild(el("tr", {}, cells));
  });
  table.appendChild(body);
  markLrns();
  var boys = doc.learners.filter(function (l) { return l.sex === "M"; }).length;
  var girls = doc.learners.filter(function (l) { return l.sex === "F"; }).length;
  dom.$("learnerCount").textContent = doc.learners.length + " learners (" + boys + " male, " + girls + " female)";
}

// Marks each LRN that is not 12 digits or is another learner's, until it is
// changed; the print and export check names them too.
function markLrns() {
  var doc = store.state.doc;
  var problems = checks.lrnProblems(doc);
  var table = dom.$("learnerTable");
  doc.learners.forEach(function (l, i) {
    var input = table.querySelector('input[data-lrn="' + cssText(l.id) + '"]');
    if (!input) return;
    var reasons = problems[i].map(function (p) { return "It is " + p.reason + "."; });
    input.classList.toggle("not-number", reasons.length > 0);
    if (reasons.length) input.title = "Check this LRN. " + reasons.join(" ");
    else input.removeAttribute("title");
  });
}

function cssText(value) {
  return String(value).replace(/["\\]/g, "\\$&");
}

// The Learners tab with a learner's LRN focused and selected, so typing
// replaces it.
function focusLrn(id) {
  renderLearners();
  var input = dom.$("learnerTable").querySelector('input[data-lrn="' + cssText(id) + '"]');
  if (!input) return;
  input.focus();
  input.select();
}

function move(i, by) {
  var list = store.state.doc.learners;
  var j = i + by;
  if (j < 0 || j >= list.length) return;
  var t = list[i]; list[i] = list[j]; list[j] = t;
  store.markDirty();
  renderLearners();
}

function remove(l) {
  var name = text.richToPlain(l.name).trim();
  dom.dialog("Remove learner", ["Remove " + (name ? text.isolate(name) : "this learner") + " and every grade typed for them?"],
    [{label: "Remove", value: true}, {label: "Cancel", value: false, primary: true}]).then(function (yes) {
    if (!yes) return;
    var list = store.state.doc.learners;
    list.splice(list.indexOf(l), 1);
    store.markDirty();
    renderLearners();
  });
}

// A section the page saves must open again: it grows no further than a
// section holds.
function refuseBeyond(count, most, what) {
  if (count < most) return false;
  dom.tell("Section full", "This section already has " + text.grouped(count) + " " + what + ", as many as a section holds.");
  return true;
}

function addLearner() {
  var doc = store.state.doc;
  if (refuseBeyond(doc.learners.length, bounds.MOST_LEARNERS, "learners")) return;
  doc.learners.push(documents.newLearner(doc, {}));
  store.markDirty();
  renderLearners();
  var inputs = dom.$("learnerTable").querySelectorAll("tbody tr:last-child input");
  if (inputs.length) inputs[0].focus();
}

function importRegister() {
  return bridge.call("read_sf1_dialog").then(function (answer) {
    if (!answer || typeof answer !== "object") return;
    if (answer.ok !== true) {
      if (answer.reason === "cancelled") return;
      dom.tell("Register not imported", String(answer.message || "That register could not be read."));
      return;
    }
    var doc = store.state.doc;
    var imported = register.fromRegister(doc, answer);
    var added;
    try {
      added = register.applyImport(doc, imported);
    } catch (e) {
      dom.tell("Register not imported", e.message);
      return;
    }
    if (added) store.markDirty();
    renderAll();
    var from = answer.filename ? String(answer.filename) : "the register";
    dom.status(added + " learner" + (added === 1 ? "" : "s") + " imported from " + from + ".", "good");
    var newcomers = imported.learners.filter(function (l) { return doc.learners.indexOf(l) >= 0; });
    showReview(importReview.reviewImport(doc, newcomers, answer, imported), added, from);
  }, function (e) {
    dom.tell("Register not imported", e.message);
  });
}

// The learners of an import that need a look, as plain text lines.
function showReview(review, added, from) {
  if (!review.learners.length && !review.general.length) return;
  var items = review.learners.map(function (r) {
    var i = store.state.doc.learners.indexOf(r.learner);
    return el("li", {text: store.learnerLabel(r.learner, i) + ": " + r.notes.join("; ") + "."});
  });
  dom.dialog("Check these learners", [
    added + " learner" + (added === 1 ? "" : "s") + " came from " + from + ". Please check these on the Learners tab:",
  ].concat(review.general, [
    el("ul", {style: "max-height: 16em; overflow: auto; margin: 0.5em 0; padding-left: 1.2em"}, items),
  ]), [{label: "OK", value: true, primary: true}]);
}

var AREA_COLUMNS = {
  component: {label: "Part of the area above", kind: "check"},
  derived: {label: "Computed from its parts", kind: "check"},
  group: {label: "Group", kind: "group"},
  sub: {label: "Part of the subject above", kind: "check"},
  type: {label: "Type", kind: "text", size: 10},
  units: {label: "Units", kind: "text", size: 3},
};

function areaKey(label, areas) {
  var base = String(label).toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-|-$/g, "") || "area";
  var key = base, n = 2;
  while (areas.some(function (a) { return a.key === key; })) key = base + "-" + n++;
  return key;
}

function renderAreas() {
  var s = store.state.doc.section;
  var f = forms.FORMS[s.form];
  var select = dom.$("formSelect");
  select.value = s.form;
  var cols = f.fields.filter(function (k) { return AREA_COLUMNS[k]; });
  var periods = forms.periodLabels(s);
  var table = dom.clear(dom.$("areaTable"));
  var head = [el("th", {text: "Learning area"})].concat(cols.map(function (k) { return el("th", {text: AREA_COLUMNS[k].label}); }));
  if (f.fields.indexOf("taken") >= 0) periods.forEach(function (p) { head.push(el("th", {text: "Taken " + p})); });
  head.push(el("th", {text: ""}));
  table.appendChild(el("thead", {}, [el("tr", {}, head)]));
  var body = el("tbody");
  s.areas.forEach(function (a, i) {
    var label = el("input", {type: "text", size: 34, value: String(a.label || ""), "aria-label": "Name of area " + (i + 1),
      on: {input: function () { a.label = label.value; store.markDirty(); }}});
    var cells = [el("td", {}, [label])];
    cols.forEach(function (k) {
      var c = AREA_COLUMNS[k], input;
      if (c.kind === "check") {
        input = el("input", {type: "checkbox", checked: !!a[k], "aria-label": c.label,
          on: {change: function () { if (input.checked) a[k] = true; else delete a[k]; store.markDirty(); }}});
      } else if (c.kind === "group") {
        input = el("select", {"aria-label": c.label}, [el("option", {value: "", text: "–"})].concat(
          (s.groups || []).map(function (g) { return el("option", {value: String(g.key), text: String(g.label)}); })));
        input.value = a.group || "";
        input.addEventListener("change", function () { a.group = input.value; store.markDirty(); });
      } else {
        input = el("input", {type: "text", size: c.size, value: a[k] === undefined ? "" : String(a[k]), "aria-label": c.label,
          on: {input: function () {
            var v = input.value.trim();
            a[k] = k === "units" && /^\d+(\.\d+)?$/.test(v) ? Number(v) : v;
            store.markDirty();
          }}});
      }
      cells.push(el("td", {class: c.kind === "check" ? "act" : ""}, [input]));
    });
    if (f.fields.indexOf("taken") >= 0) {
      periods.forEach(function (p, pi) {
        var box = el("input", {type: "checkbox", checked: grades.periodTaken(a, pi),
          "aria-label": "Taken in " + p, on: {change: function () {
            if (!Array.isArray(a.taken)) a.taken = periods.map(function () { return true; });
            a.taken[pi] = box.checked;
            store.markDirty();
          }}});
        cells.push(el("td", {class: "act"}, [box]));
      });
    }
    cells.push(el("td", {class: "act"}, [
      el("button", {type: "button", class: "link", text: "Up", disabled: i === 0, on: {click: function () { moveArea(i, -1); }}}),
      el("button", {type: "button", class: "link", text: "Down", disabled: i === s.areas.length - 1, on: {click: function () { moveArea(i, 1); }}}),
      el("button", {type: "button", class: "link", text: "Remove", "aria-label": "Remove " + (a.label || "area"),
        on: {click: function () { s.areas.splice(i, 1); store.markDirty(); renderAreas(); }}}),
    ]));
    body.appendChild(el("tr", {}, cells));
  });
  table.appendChild(body);
  var extra = dom.clear(dom.$("areaExtra"));
  if (f.periods) {
    extra.appendChild(listField("Period labels, in order (commas between)", forms.periodLabels(s), function (list) {
      if (list.length > bounds.MOST_PERIODS) {
        dom.tell("Too many periods", "A section has at most " + bounds.MOST_PERIODS + " grading periods.");
        return false;
      }
      s.periods = list;
      renderAreas();
    }));
  }
}

function moveArea(i, by) {
  var list = store.state.doc.section.areas, j = i + by;
  if (j < 0 || j >= list.length) return;
  var t = list[i]; list[i] = list[j]; list[j] = t;
  store.markDirty();
  renderAreas();
}

function addArea() {
  var s = store.state.doc.section;
  if (refuseBeyond(s.areas.length, bounds.MOST_AREAS, "learning areas")) return;
  var label = "New area";
  s.areas.push({key: areaKey(label, s.areas), label: label});
  store.markDirty();
  renderAreas();
  var inputs = dom.$("areaTable").querySelectorAll("tbody tr:last-child input[type=text]");
  if (inputs.length) { inputs[0].focus(); inputs[0].select(); }
}

function changeForm() {
  var select = dom.$("formSelect");
  var s = store.state.doc.section;
  var wanted = select.value;
  if (wanted === s.form) return;
  dom.dialog("Change the card form", ["The learning areas will be replaced by those of the " + forms.FORMS[wanted].label +
    " form. Grades typed for areas both forms share are kept."],
    [{label: "Change the form", value: true}, {label: "Cancel", value: false, primary: true}]).then(function (yes) {
    if (yes) {
      documents.changeForm(store.state.doc, wanted);
      store.markDirty();
    }
    renderAreas();
  });
}

function renderAll() {
  if (!store.state.doc) return;
  renderClass();
  renderLearners();
  renderAreas();
}

function fillFormSelect(select) {
  forms.FORM_ORDER.forEach(function (f) { select.appendChild(el("option", {value: f, text: forms.FORMS[f].label})); });
}

function init() {
  var select = dom.$("formSelect");
  fillFormSelect(select);
  select.addEventListener("change", changeForm);
  dom.$("addLearner").addEventListener("click", addLearner);
  dom.$("importRegister").addEventListener("click", importRegister);
  dom.$("addArea").addEventListener("click", addArea);
}

module.exports = {init: init, fillFormSelect: fillFormSelect, renderAll: renderAll, renderLearners: renderLearners,
                  focusLrn: focusLrn, importRegister: importRegister};
