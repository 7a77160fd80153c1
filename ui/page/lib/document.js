"use strict";
// The section document: the page's own JSON, saved and opened through the
// application. The top-level key "parvela_sf9" marks it as a section even as
// a plain .json copy.
var forms = require("./forms");
var bounds = require("./bounds");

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

// Whether a value the page puts aside held anything. A missing key, null and
// an empty text, list or map lose nothing when the page fills in its default.
function holds(v) {
  if (v === undefined || v === null || v === "") return false;
  if (Array.isArray(v)) return v.length > 0;
  if (isMap(v)) return Object.keys(v).length > 0;
  return true;
}

// Makes an opened document whole. Each part that held something the page
// cannot keep (a list where a map belongs, a form it does not know, entries
// that are no records) is replaced or dropped and its key path ("learners",
// "section.school", "learners.2.grades") put in `lost`, so that the teacher
// is told and the file is not written over with less without asking.
// Unique learner ids matter to the cards (one data-learner each): an opened
// document that repeats or lacks one gets fresh ids for the repeats.
function normalise(doc, lost) {
  lost = lost || [];
  function putAside(path, v) {
    if (holds(v) && lost.indexOf(path) < 0) lost.push(path);
  }
  function asMap(v, path) {
    if (!isMap(v)) putAside(path, v);
    return map(v);
  }
  function asList(v, path) {
    if (!Array.isArray(v)) putAside(path, v);
    return list(v);
  }
  function records(items, path) {
    return items.filter(function (v) {
      if (!isMap(v)) putAside(path, v);
      return isMap(v);
    });
  }

  doc.section = asMap(doc.section, "section");
  var s = doc.section;
  if (forms.formOf(s.form) !== s.form) putAside("section.form", s.form);
  s.form = forms.formOf(s.form);
  var fresh = newSection(s.form);
  ["school", "class", "style", "print"].forEach(function (k) {
    s[k] = Object.assign({}, fresh[k], asMap(s[k], "section." + k));
  });
  ["months", "descriptors", "areas"].forEach(function (k) {
    if (!Array.isArray(s[k])) {
      putAside("section." + k, s[k]);
      s[k] = fresh[k];
    }
  });
  s.areas = records(s.areas, "section.areas");
  if (fresh.periods) {
    if (!Array.isArray(s.periods) || !s.periods.length) {
      putAside("section.periods", s.periods);
      s.periods = fresh.periods;
    }
    if (!Array.isArray(s.groups)) {
      putAside("section.groups", s.groups);
      s.groups = fresh.groups;
    }
  }
  doc.learners = records(asList(doc.learners, "learners"), "learners");
  var seen = {};
  var next = typeof doc.next_id === "number" && doc.next_id > 0 ? Math.floor(doc.next_id) : 1;
  doc.learners.forEach(function (l, i) {
    var at = "learners." + i + ".";
    l.grades = asMap(l.grades, at + "grades");
    l.attendance = asMap(l.attendance, at + "attendance");
    l.attendance.days = asList(l.attendance.days, at + "attendance.days");
    l.attendance.present = asList(l.attendance.present, at + "attendance.present");
    l.comments = asList(l.comments, at + "comments");
    l.transfer = asMap(l.transfer, at + "transfer");
    var id = text(l.id);
    while (!id || seen[id]) id = "L" + next++;
    l.id = id;
    seen[id] = true;
  });
  doc.next_id = next;
  doc.parvela_sf9 = {version: VERSION};
  return doc;
}

var PART_NAMES = {
  "section": "the section's details", "section.form": "the card form", "section.school": "the school details",
  "section.class": "the class details", "section.style": "the cards' styling", "section.print": "the print settings",
  "section.months": "the months", "section.descriptors": "the descriptors", "section.areas": "the learning areas",
  "section.periods": "the grading periods", "section.groups": "the subject groups", "learners": "the learners",
};
var LEARNER_PART_NAMES = {
  "grades": "the grades", "attendance": "the attendance", "attendance.days": "the school days",
  "attendance.present": "the days present", "comments": "the comments", "transfer": "the transfer details",
};

// The parts that normalise() put aside, in the teacher's words.
function describeLost(lost, doc) {
  return lost.map(function (path) {
    var learner = /^learners\.(\d+)\.(.+)$/.exec(path);
    if (!learner) return PART_NAMES[path] || path;
    var i = Number(learner[1]);
    var l = doc && Array.isArray(doc.learners) ? doc.learners[i] : null;
    var name = l ? text(l.name).trim() : "";
    return (LEARNER_PART_NAMES[learner[2]] || learner[2]) + " of " + (name || "learner " + (i + 1));
  });
}

// The version the marker names. The older plain form's marker was never a
// version (its value is not looked at), so only a map's "version" counts.
function versionOf(marker) {
  var v = isMap(marker) ? marker.version : undefined;
  if (typeof v === "string" && v.trim() !== "" && isFinite(Number(v))) v = Number(v);
  return typeof v === "number" ? v : VERSION;
}

function serialize(doc) {
  var out = {parvela_sf9: {version: VERSION}};
  Object.keys(doc).forEach(function (k) { if (k !== "parvela_sf9") out[k] = doc[k]; });
  return JSON.stringify(out);
}

var NOT_JSON = "This file could not be opened: its text is not a section document.";
var NOT_SECTION = "This file is not a Parvela SF9 section document.";
var NEWER_VERSION = "This section was saved by a newer version of Parvela SF9, which this version cannot read. " +
  "Update the application on this computer to open it. The file was not changed.";

// The document in a text, or an Error carrying the sentence to show. A text
// that fails to parse, that a newer version wrote or that holds more than a
// section can, is refused whole, never half-loaded. The parts put aside are
// added to `lost` (see normalise).
function parse(textValue, lost) {
  var value;
  try {
    value = JSON.parse(textValue);
  } catch (e) {
    throw new Error(NOT_JSON);
  }
  if (!isMap(value) || !Object.prototype.hasOwnProperty.call(value, "parvela_sf9")) throw new Error(NOT_SECTION);
  if (versionOf(value.parvela_sf9) > VERSION) throw new Error(NEWER_VERSION);
  var beyond = bounds.refusal(value);
  if (beyond) throw new Error(beyond);
  return normalise(value, lost);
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
  NEWER_VERSION: NEWER_VERSION,
  isMap: isMap,
  text: text,
  child: child,
  newDocument: newDocument,
  newSection: newSection,
  newLearner: newLearner,
  changeForm: changeForm,
  normalise: normalise,
  describeLost: describeLost,
  serialize: serialize,
  parse: parse,
  templateOf: templateOf,
};
