"use strict";
// What a grade and an attendance entry may be. An entry outside these rules
// stays stored as the teacher typed it (so nothing typed is ever lost, and an
// older document opens as it was), but it is marked, named before the cards
// are printed or exported, and counts in no computed value.
var forms = require("./forms");
var text = require("./text");

var LOWEST_GRADE = 60;   // DepEd's grading scale runs from 60 to 100
var HIGHEST_GRADE = 100;
var MOST_SCHOOL_DAYS = 31;

// A plain number typed or stored (" 85 " is 85), or null.
function toNumber(value) {
  if (typeof value === "number") return isFinite(value) ? value : null;
  if (typeof value !== "string") return null;
  var text = value.trim();
  if (!/^[+-]?(\d+(\.\d*)?|\.\d+)$/.test(text)) return null;
  // Hundreds of digits read as Infinity, which JSON would save as null: such
  // a text stays text, so what was typed is what is saved.
  var n = Number(text);
  return isFinite(n) ? n : null;
}

function isEmpty(value) {
  return value === null || value === undefined || (typeof value === "string" && value.trim() === "");
}

// The grade a value stands for, or null (empty, text or out of range).
function gradeNumber(value) {
  var n = toNumber(value);
  return n !== null && n >= LOWEST_GRADE && n <= HIGHEST_GRADE ? n : null;
}

// Why a typed grade is refused, or null when it is a grade or empty.
function gradeProblem(value) {
  if (isEmpty(value)) return null;
  if (toNumber(value) === null) return "not a number";
  if (gradeNumber(value) === null) return "not a grade from " + LOWEST_GRADE + " to " + HIGHEST_GRADE;
  return null;
}

// A count of days: a whole number from 0, or null.
function dayCount(value) {
  var n = toNumber(value);
  return n !== null && n >= 0 && Math.floor(n) === n ? n : null;
}

// The refused entries of one learner's attendance, by bind key ("days:3",
// "present:3") with the reason; months beyond `months` are not shown and
// not checked.
function attendanceProblems(attendance, months) {
  attendance = attendance && typeof attendance === "object" ? attendance : {};
  var out = {};
  for (var i = 0; i < months; i++) {
    var d = at(attendance.days, i), p = at(attendance.present, i);
    var dn = dayCount(d), pn = dayCount(p);
    if (!isEmpty(d)) {
      if (dn === null) out["days:" + i] = "not a whole number of days";
      else if (dn > MOST_SCHOOL_DAYS) { out["days:" + i] = "more than " + MOST_SCHOOL_DAYS + " school days"; dn = null; }
    }
    if (!isEmpty(p)) {
      if (pn === null) out["present:" + i] = "not a whole number of days";
      else if (dn !== null && pn > dn) out["present:" + i] = "more days present than school days";
    }
  }
  return out;
}

function at(list, i) {
  return Array.isArray(list) ? list[i] : undefined;
}

function periodTaken(area, i) {
  return !(Array.isArray(area.taken) && area.taken[i] === false);
}

// How the grid heads a term column.
function periodHeads(section) {
  return forms.periodLabels(section).map(function (p) { return section.form === "k10" ? "Term " + p : p; });
}

// Every refused entry of one learner, in the order the grid shows them:
// {bind, where, value, reason}. Only cells the teacher can type count: the
// terms of computed areas and terms not taken are not shown anywhere.
function learnerProblems(section, learner) {
  var list = [];
  var heads = periodHeads(section);
  var typed = learner && learner.grades && typeof learner.grades === "object" ? learner.grades : {};
  (Array.isArray(section.areas) ? section.areas : []).forEach(function (a) {
    if (!a || a.derived) return;
    var terms = Array.isArray(typed[a.key]) ? typed[a.key] : [];
    heads.forEach(function (head, i) {
      if (!periodTaken(a, i)) return;
      var why = gradeProblem(terms[i]);
      if (why) list.push({bind: "grade:" + a.key + ":" + i, where: String(a.label || a.key) + ", " + head, value: terms[i], reason: why});
    });
  });
  var months = Array.isArray(section.months) ? section.months : [];
  var att = learner && learner.attendance;
  var refused = attendanceProblems(att, months.length);
  [["days", "School days"], ["present", "Days present"]].forEach(function (r) {
    months.forEach(function (m, i) {
      var bind = r[0] + ":" + i;
      if (refused[bind]) list.push({bind: bind, where: r[1] + ", " + String(m), value: at(att[r[0]], i), reason: refused[bind]});
    });
  });
  return list;
}

// How a learner is named in the page's lists and sentences.
function learnerLabel(l, i) {
  return (i + 1) + ". " + text.isolate(text.richToPlain(l && l.name).trim() || "(no name)");
}

var LRN_DIGITS = 12;
var LRN_OTHERS_NAMED = 3;
var WHOLE_LRN = new RegExp("^\\d{" + LRN_DIGITS + "}$");

// The LRN as the card prints it, without blanks around it.
function lrnOf(l) {
  return text.richToPlain(l && l.lrn).trim();
}

// How many digits the register held where the import cut the LRN to its
// first 12 (kept beside the learner as {digits, lrn}), or 0 when it was not
// cut or has been changed since.
function cutFrom(l) {
  var cut = l && l.lrn_cut;
  if (!cut || typeof cut !== "object" || typeof cut.lrn !== "string") return 0;
  var n = cut.digits;
  if (typeof n !== "number" || !isFinite(n) || Math.floor(n) !== n || n <= LRN_DIGITS) return 0;
  return cut.lrn === lrnOf(l) ? n : 0;
}

// Every learner's LRN problems, by position in the section: [[problem]].
// An empty LRN is none: the card prints no number rather than a wrong one.
function lrnProblems(doc) {
  var learners = doc && Array.isArray(doc.learners) ? doc.learners : [];
  var byLrn = {};
  var lrns = learners.map(function (l, i) {
    var lrn = lrnOf(l);
    if (lrn) (byLrn["=" + lrn] = byLrn["=" + lrn] || []).push(i);
    return lrn;
  });
  return learners.map(function (l, i) {
    var lrn = lrns[i];
    if (!lrn) return [];
    var reasons = [];
    var cut = cutFrom(l);
    if (cut) reasons.push("only the first " + LRN_DIGITS + " of the register's " + cut + " digits");
    else if (!WHOLE_LRN.test(lrn)) {
      reasons.push("not " + LRN_DIGITS + " digits" + (/^\d+$/.test(lrn) ? " (it has " + lrn.length + ")" : ""));
    }
    var others = text.fewOthers(byLrn["=" + lrn], i, LRN_OTHERS_NAMED);
    if (others.shown.length) {
      reasons.push("also the LRN of " + others.shown.map(function (j) { return learnerLabel(learners[j], j); }).join(", ") +
                   (others.more ? " and " + text.grouped(others.more) + " more" : ""));
    }
    return reasons.map(function (why) { return {bind: "learner.lrn", where: "LRN", value: lrn, reason: why}; });
  });
}

// The learners with refused entries, in the section's order, each with its
// LRN first, as the Learners tab comes before the grades:
// [{learner, index, problems}].
function sectionProblems(doc) {
  var out = [];
  var lrns = lrnProblems(doc);
  (doc && Array.isArray(doc.learners) ? doc.learners : []).forEach(function (l, i) {
    var problems = lrns[i].concat(learnerProblems(doc.section, l));
    if (problems.length) out.push({learner: l, index: i, problems: problems});
  });
  return out;
}

// The most a workbook cell holds: 32,767 characters as spreadsheet programs
// count them, which is how JavaScript counts a text's length.
var MOST_CELL_CHARACTERS = 32767;

function plainOf(v) {
  return text.richToPlain(v).trim();
}

function storedText(v) {
  return v === null || v === undefined ? "" : String(v);
}

// The texts the grade workbook cuts to what a cell holds, each by where the
// teacher typed it, as the export writes them: [{where, length}].
function workbookCuts(doc) {
  var s = doc && doc.section ? doc.section : {};
  var school = s.school || {}, c = s.class || {};
  var out = [];
  function check(where, value) {
    if (value.length > MOST_CELL_CHARACTERS) out.push({where: where, length: value.length});
  }
  check("the school name", plainOf(school.name));
  var grade = storedText(c.grade).trim(), year = storedText(c.school_year).trim(), adviser = plainOf(school.adviser);
  var classLine = [grade ? "Grade " + grade : "", storedText(c.section).trim()].filter(Boolean).join(" ");
  check("the grade, section, school year and adviser together", [classLine, year ? "School Year " + year : "",
    adviser ? "Adviser: " + adviser : ""].filter(Boolean).join("  \u00b7  "));
  (Array.isArray(s.areas) ? s.areas : []).forEach(function (a, i) { check("learning area " + (i + 1), plainOf(a && a.label)); });
  (Array.isArray(s.months) ? s.months : []).forEach(function (m, i) { check("month " + (i + 1), storedText(m)); });
  (doc && Array.isArray(doc.learners) ? doc.learners : []).forEach(function (l, i) {
    check("the name of learner " + (i + 1), plainOf(l.name));
    check("the LRN of learner " + (i + 1), storedText(l.lrn));
    check("the sex of learner " + (i + 1), storedText(l.sex));
  });
  return out;
}

// A refused value as the teacher typed it, for a sentence.
function shownValue(value) {
  if (value === null || value === undefined) return "";
  return typeof value === "string" ? value : JSON.stringify(value);
}

module.exports = {
  LOWEST_GRADE: LOWEST_GRADE,
  HIGHEST_GRADE: HIGHEST_GRADE,
  MOST_SCHOOL_DAYS: MOST_SCHOOL_DAYS,
  toNumber: toNumber,
  isEmpty: isEmpty,
  gradeNumber: gradeNumber,
  gradeProblem: gradeProblem,
  dayCount: dayCount,
  attendanceProblems: attendanceProblems,
  periodTaken: periodTaken,
  learnerProblems: learnerProblems,
  lrnProblems: lrnProblems,
  sectionProblems: sectionProblems,
  learnerLabel: learnerLabel,
  shownValue: shownValue,
  MOST_CELL_CHARACTERS: MOST_CELL_CHARACTERS,
  workbookCuts: workbookCuts,
};
