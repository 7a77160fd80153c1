"use strict";
// The print payload: the section and its learners with every computed value
// already in place, as the renderer and the grade export read them.
var grades = require("./grades");
var forms = require("./forms");

// Numbers go as JSON numbers; a value typed that is no number stays as typed.
function value(v) {
  if (v === null || v === undefined || v === "") return null;
  var n = grades.toNumber(v);
  return n === null ? v : n;
}

function sectionOf(s) {
  var form = forms.formOf(s.form);
  var out = {
    school: s.school, class: s.class, months: s.months, descriptors: s.descriptors,
    style: s.style, print: s.print, form: form,
  };
  if (form !== "k10") {
    out.periods = forms.periodLabels(s);
    out.groups = Array.isArray(s.groups) ? s.groups : [];
    if (form !== "shs_type") {
      var units = null;
      s.areas.forEach(function (a) {
        var n = grades.toNumber(a.units);
        if (!a.sub && n !== null) units = (units || 0) + n;
      });
      out.units_total = units;
    }
  }
  return out;
}

function learnerOf(section, l) {
  var periods = forms.periodLabels(section).length;
  var typed = {};
  Object.keys(l.grades || {}).forEach(function (k) {
    typed[k] = (Array.isArray(l.grades[k]) ? l.grades[k] : []).map(value);
  });
  var computed = grades.computeGrades(section.areas, typed, periods);
  var att = l.attendance || {};
  var attendance = grades.computeAttendance({days: (att.days || []).map(value), present: (att.present || []).map(value)},
                                            section.months.length);
  return {
    id: l.id, name: l.name, age: l.age, sex: l.sex, lrn: l.lrn, track: l.track,
    rows: computed.rows, ga: computed.ga, ga_remark: computed.ga_remark,
    attendance: attendance, comments: l.comments, transfer: l.transfer,
  };
}

// The payload of the whole section, or of the learners whose ids are given.
function buildPayload(doc, ids) {
  var chosen = ids ? doc.learners.filter(function (l) { return ids.indexOf(l.id) >= 0; }) : doc.learners;
  return {
    section: sectionOf(doc.section),
    learners: chosen.map(function (l) { return learnerOf(doc.section, l); }),
  };
}

module.exports = {buildPayload: buildPayload, learnerOf: learnerOf, sectionOf: sectionOf, value: value};
