"use strict";
// The section document: the page's own JSON, saved and opened through the
// application. The top-level key "parvela_sf9" marks it as a section even as
// a plain .json copy.
var forms = require("./forms");

var VERSION = 1;

function isMap(v) {
  return v !== null && typeof v === "object" && !Array.isArray(v);
}
function map(v) {
  return isMap(v) ? v : {};
}
function list(v) {
  return Array.isArray(v) ? v : [];
}
function text(v) {
  return v === null || v === undefined ? "" : String(v);
}
// The map under obj[key], made there first where a map is missing (an opened
// file may hold anything in the keys the page fills as it is edited).
function child(obj, key) {
  if (!isMap(obj[key])) obj[key] = {};
  return obj[key];
}

function newSection(form) {
  form = forms.formOf(form);
  var section = {
    form: form,
    school: {name: "", school_id: "", region: "", division: "", district: "", address: "",
             school_head: "", adviser: "", logo_deped: "builtin:deped", logo_school: "", logo_pos: {}},
    class: {grade: "", section: "", school_year: ""},
    months: forms.MONTHS.slice(),
    descriptors: forms.copy(forms.DESCRIPTORS),
    areas: forms.defaultAreas(form),
    style: {},
    print: {},
  };
  if (forms.FORMS[form].periods) {
    section.periods = forms.FORMS[form].periods.slice();
    section.groups = forms.copy(forms.GROUPS);
  }
  return section;
}

function newDocument(form) {
  return {parvela_sf9: {version: VERSION}, section: newSection(form), learners: [], next_id: 1};
}

// Moves a section to another form: the areas and periods of the new form,
// everything else kept. Grades typed for areas the new form also has stay.
function changeForm(doc, form) {
  var fresh = newSection(form);
  doc.section.form = fresh.form;
  doc.section.areas = fresh.areas;
  if (fresh.periods) {
    doc.section.periods = fresh.periods;
    doc.section.groups = doc.section.groups && doc.section.groups.length ? doc.section.groups : fresh.groups;
  } else {
    delete doc.section.periods;
  }
}

function newLearner(doc, fields) {
  fields = map(fields);
  var id = "L" + (doc.next_id || 1);
  doc.next_id = (doc.next_id || 1) + 1;
  return {
    id: id,
    name: text(fields.name), sex: text(fields.sex), lrn: text(fields.lrn), age: text(fields.age),
    birth: text(fields.birth), track: text(fields.track),
    grades: {}, attendance: {days: [], present: []}, comments: ["", "", ""], transfer: {},
  };
}

// Unique learner ids matter to the cards (one data-learner each): an opened
// document that repeats or lacks one gets fresh ids for the repeats.
function normalise(doc) {
  doc.section = map(doc.section);
  var s = doc.section;
  s.form = forms.formOf(s.form);
  var fresh = newSection(s.form);
  ["school", "class", "style", "print"].forEach(function (k) {
    s[k] = Object.assign({}, fresh[k], map(s[k]));
  });
  ["months", "descriptors", "areas"].forEach(function (k) {
    if (!Array.isArray(s[k])) s[k] = fresh[k];
  });
  s.areas = s.areas.filter(isMap);
  if (fresh.periods) {
    if (!Array.isArray(s.periods) || !s.periods.length) s.periods = fresh.periods;
    if (!Array.isArray(s.groups)) s.groups = fresh.groups;
  }
  doc.learners = list(doc.learners).filter(isMap);
  var seen = {};
  var next = typeof doc.next_id === "number" && doc.next_id > 0 ? Math.floor(doc.next_id) : 1;
  doc.learners.forEach(function (l) {
    l.grades = map(l.grades);
    l.attendance = map(l.attendance);
    l.attendance.days = list(l.attendance.days);
    l.attendance.present = list(l.attendance.present);
    l.comments = list(l.comments);
    l.transfer = map(l.transfer);
    var id = text(l.id);
    while (!id || seen[id]) id = "L" + next++;
    l.id = id;
    seen[id] = true;
  });
  doc.next_id = next;
  doc.parvela_sf9 = {version: VERSION};
  return doc;
}

function serialize(doc) {
  var out = {parvela_sf9: {version: VERSION}};
  Object.keys(doc).forEach(function (k) { if (k !== "parvela_sf9") out[k] = doc[k]; });
  return JSON.stringify(out);
}

var NOT_JSON = "This file could not be opened: its text is not a section document.";
var NOT_SECTION = "This file is not a Parvela SF9 section document.";

// The document in a text, or an Error carrying the sentence to show. A text
// that fails to parse is refused whole, never half-loaded.
function parse(textValue) {
  var value;
  try {
    value = JSON.parse(textValue);
  } catch (e) {
    throw new Error(NOT_JSON);
  }
  if (!isMap(value) || !Object.prototype.hasOwnProperty.call(value, "parvela_sf9")) throw new Error(NOT_SECTION);
  return normalise(value);
}

// A template keeps the school, the class, the areas and the styling, and no
// learners.
function templateOf(doc) {
  var copy = JSON.parse(serialize(doc));
  copy.learners = [];
  copy.next_id = 1;
  return copy;
}

module.exports = {
  VERSION: VERSION,
  NOT_JSON: NOT_JSON,
  NOT_SECTION: NOT_SECTION,
  isMap: isMap,
  text: text,
  child: child,
  newDocument: newDocument,
  newSection: newSection,
  newLearner: newLearner,
  changeForm: changeForm,
  normalise: normalise,
  serialize: serialize,
  parse: parse,
  templateOf: templateOf,
};
