"use strict";
// The card forms the renderer knows and the learning areas each starts with.
// The teacher may rename, add and remove areas afterwards.

var MONTHS = ["Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"];

var DESCRIPTORS = [
  {scale: "90-100", desc: "Outstanding", remark: "Passed"},
  {scale: "85-89", desc: "Very Satisfactory", remark: "Passed"},
  {scale: "80-84", desc: "Satisfactory", remark: "Passed"},
  {scale: "75-79", desc: "Fairly Satisfactory", remark: "Passed"},
  {scale: "Below 75", desc: "Did Not Meet Expectations", remark: "Failed"},
];

var GROUPS = [
  {key: "core", label: "Core Subjects"},
  {key: "applied", label: "Applied Subjects"},
  {key: "specialized", label: "Specialized Subjects"},
];

var K10_AREAS = [
  {key: "fil", label: "Filipino"},
  {key: "eng", label: "English"},
  {key: "math", label: "Mathematics"},
  {key: "sci", label: "Science"},
  {key: "ap", label: "Araling Panlipunan (AP)"},
  {key: "esp", label: "Edukasyon sa Pagpapakatao (EsP)"},
  {key: "tle", label: "Technology and Livelihood Education (TLE)"},
  {key: "mapeh", label: "MAPEH", derived: true},
  {key: "music", label: "Music", component: true},
  {key: "arts", label: "Arts", component: true},
  {key: "pe", label: "Physical Education", component: true},
  {key: "health", label: "Health", component: true},
];

var SHS_AREAS = [
  {key: "oc", label: "Oral Communication in Context", group: "core", type: "Core", units: 3},
  {key: "gm", label: "General Mathematics", group: "core", type: "Core", units: 4},
  {key: "pe", label: "Physical Education and Health", group: "core", type: "Core", units: 2},
  {key: "eapp", label: "English for Academic and Professional Purposes", group: "applied", type: "Applied", units: 3},
  {key: "res", label: "Practical Research 1", group: "applied", type: "Applied", units: 3},
  {key: "bio", label: "General Biology 1", group: "specialized", type: "Specialized", units: 4},
  {key: "chem", label: "General Chemistry 1", group: "specialized", type: "Specialized", units: 4},
];

// What belongs to each form: its name for the teacher, the period labels
// (null: the three fixed terms of the K-10 card) and which area fields it uses.
var FORMS = {
  k10: {label: "Kindergarten to Grade 10", periods: null, areas: K10_AREAS, fields: ["component", "derived"]},
  shs: {label: "Senior high school, with units", periods: ["Q1", "Q2", "Q3"], areas: SHS_AREAS, fields: ["group", "sub", "units", "taken"]},
  shs_sem: {label: "Senior high school, four quarters", periods: ["Q1", "Q2", "Q3", "Q4"], areas: SHS_AREAS, fields: ["group", "sub", "units", "taken"]},
  shs_type: {label: "Senior high school, by subject type", periods: ["1st", "2nd", "3rd"], areas: SHS_AREAS, fields: ["group", "sub", "type", "taken"]},
};

var FORM_ORDER = ["k10", "shs", "shs_sem", "shs_type"];

function formOf(name) {
  return FORMS.hasOwnProperty(name) ? name : "k10";
}

function copy(value) {
  return JSON.parse(JSON.stringify(value));
}

// The areas a new section of the form starts with, keeping only the fields
// the form prints.
function defaultAreas(form) {
  var f = FORMS[formOf(form)];
  return f.areas.map(function (area) {
    var out = {key: area.key, label: area.label};
    f.fields.forEach(function (k) { if (area[k] !== undefined) out[k] = area[k]; });
    return out;
  });
}

function periodLabels(section) {
  var f = FORMS[formOf(section.form)];
  if (!f.periods) return ["1", "2", "3"];
  return Array.isArray(section.periods) && section.periods.length ? section.periods.map(String) : f.periods.slice();
}

module.exports = {
  MONTHS: MONTHS,
  DESCRIPTORS: DESCRIPTORS,
  GROUPS: GROUPS,
  FORMS: FORMS,
  FORM_ORDER: FORM_ORDER,
  formOf: formOf,
  copy: copy,
  defaultAreas: defaultAreas,
  periodLabels: periodLabels,
};
