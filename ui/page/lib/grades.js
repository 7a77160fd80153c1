"use strict";
// The arithmetic the cards print. The application stores and prints what this
// module gives it and computes nothing itself, so every rule lives here:
// composite areas, final grades, general averages, remarks and attendance.
var checks = require("./checks");

var PASSING = 75;
var toNumber = checks.toNumber;

// Half up, as grades are rounded on paper: 74.5 is 75. The small allowance
// keeps a mean such as 89.5 that arrives as 89.49999999 from rounding down.
function roundHalfUp(x) {
  return Math.floor(x + 0.5 + 1e-9);
}

// The rounded mean of values that must all be grades, or null: a refused
// entry (text, or a number outside 60..100) leaves every value computed from
// it blank rather than counting as typed.
function completeMean(values) {
  if (!values.length) return null;
  var sum = 0;
  for (var i = 0; i < values.length; i++) {
    var n = checks.gradeNumber(values[i]);
    if (n === null) return null;
    sum += n;
  }
  return roundHalfUp(sum / values.length);
}

function remarkFor(grade) {
  if (grade === null || grade === undefined || grade === "") return "";
  return grade >= PASSING ? "Passed" : "Failed";
}

// What an area row carries over from the area beside its grades.
var AREA_FIELDS = ["component", "derived", "group", "sub", "type", "units", "taken"];

var periodTaken = checks.periodTaken;

// The components of the area at `index`: the component rows right below it.
function componentsOf(areas, index) {
  var list = [];
  for (var j = index + 1; j < areas.length && areas[j].component; j++) list.push(areas[j]);
  return list;
}

// Every grade row of one learner, in printing order, with the values the page
// computes filled in: derived term grades, final grades and remarks, and the
// general average with its remark. `grades` maps an area key to its terms as
// typed; `periods` is the number of term columns.
function computeGrades(areas, grades, periods) {
  grades = grades && typeof grades === "object" ? grades : {};
  var terms = {};
  areas.forEach(function (area) {
    var typed = Array.isArray(grades[area.key]) ? grades[area.key] : [];
    var row = [];
    for (var i = 0; i < periods; i++) row.push(typed[i] === undefined || typed[i] === "" ? null : typed[i]);
    terms[area.key] = row;
  });
  areas.forEach(function (area, index) {
    if (!area.derived) return;
    var parts = componentsOf(areas, index);
    for (var i = 0; i < periods; i++) {
      terms[area.key][i] = parts.length ? completeMean(parts.map(function (p) { return terms[p.key][i]; })) : null;
    }
  });
  var rows = areas.map(function (area) {
    var row = {key: area.key, label: area.label, terms: terms[area.key]};
    var counted = [];
    for (var i = 0; i < periods; i++) if (periodTaken(area, i)) counted.push(terms[area.key][i]);
    row.final = area.sub ? null : completeMean(counted);
    row.remark = remarkFor(row.final);
    AREA_FIELDS.forEach(function (k) {
      if (area[k] !== undefined) row[k] = area[k];
    });
    return row;
  });
  // A composite counts once: its components and the parts of a subject are
  // inside the composite's or the subject's own final grade.
  var finals = rows.filter(function (r) { return !r.component && !r.sub; }).map(function (r) { return r.final; });
  var ga = completeMean(finals);
  return {rows: rows, ga: ga, ga_remark: remarkFor(ga)};
}

// Days absent per month and the totals of the three attendance rows. A
// refused entry leaves its month's days absent blank, and the totals it would
// take part in: a total that skipped it would print a wrong number.
function computeAttendance(attendance, months) {
  attendance = attendance && typeof attendance === "object" ? attendance : {};
  var refused = checks.attendanceProblems(attendance, months);
  var days = [], present = [], absent = [];
  var sums = {days: null, present: null, absent: null};
  var spoilt = {days: false, present: false, absent: false};
  function add(name, n) {
    if (n !== null) sums[name] = (sums[name] || 0) + n;
  }
  for (var i = 0; i < months; i++) {
    var d = at(attendance.days, i), p = at(attendance.present, i);
    days.push(d);
    present.push(p);
    var badD = !!refused["days:" + i], badP = !!refused["present:" + i];
    var dn = badD ? null : checks.dayCount(d), pn = badP ? null : checks.dayCount(p);
    var a = dn !== null && pn !== null ? dn - pn : null;
    absent.push(a);
    if (badD) spoilt.days = true;
    if (badP) spoilt.present = true;
    if (badD || badP) spoilt.absent = true;
    add("days", dn);
    add("present", pn);
    add("absent", a);
  }
  var totals = {};
  Object.keys(sums).forEach(function (k) { totals[k] = spoilt[k] ? null : sums[k]; });
  return {days: days, present: present, absent: absent, totals: totals};
}

function at(list, i) {
  return Array.isArray(list) && !checks.isEmpty(list[i]) ? list[i] : null;
}

module.exports = {
  PASSING: PASSING,
  AREA_FIELDS: AREA_FIELDS,
  periodTaken: periodTaken,
  toNumber: toNumber,
  roundHalfUp: roundHalfUp,
  remarkFor: remarkFor,
  computeGrades: computeGrades,
  computeAttendance: computeAttendance,
};
