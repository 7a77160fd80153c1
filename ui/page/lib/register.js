"use strict";
// A School Form 1 or 2 register, as the application reads it, turned into
// the section's school and class details and its learners.
var documents = require("./document");
var rich = require("./text");
var bounds = require("./bounds");

function text(v) {
  return v === null || v === undefined ? "" : String(v).trim();
}

// Registers store birth dates as day serials of the 1900 date system, which
// counts a 29 February 1900 that never was: from day 61 (1 March 1900) on, a
// serial is one day ahead of a plain count from 31 December 1899. The .xls
// reader refuses the days before 61 as ambiguous and leaves them as digits;
// the page takes its word for it and converts only what it would.
var FIRST_SERIAL = 61;

function serialToDate(serial) {
  var n = Number(serial);
  if (!isFinite(n) || n < FIRST_SERIAL || n >= 2958466) return null;
  n = Math.floor(n);
  var d = new Date(Date.UTC(1899, 11, 30) + n * 86400000);
  function two(x) { return (x < 10 ? "0" : "") + x; }
  return d.getUTCFullYear() + "-" + two(d.getUTCMonth() + 1) + "-" + two(d.getUTCDate());
}

function birthOf(value) {
  var t = text(value);
  if (/^\d+$/.test(t)) return serialToDate(t) || t;
  return t;
}

// "Grade 4" prints as "4" after the card's own "Grade:" label.
function gradeOf(value) {
  return text(value).replace(/^grade\s*/i, "");
}

function schoolYearOf(value) {
  return text(value).replace(/\s*-\s*/g, "-");
}

// The digits of each register row whose LRN cell held more than 12, by row,
// from the notes the application gives beside the answer.
function cutRows(answer) {
  var out = {};
  (Array.isArray(answer && answer.notes) ? answer.notes : []).forEach(function (n) {
    if (!n || typeof n !== "object" || typeof n.row !== "number") return;
    var count = n.lrn_digits;
    if (typeof count === "number" && isFinite(count) && Math.floor(count) === count && count > 12) out[n.row] = count;
  });
  return out;
}

// The learners of a register answer, boys first and then girls (each in the
// register's order), as new learners of `doc`; and the header's details.
// Names and the other fields the cards read as rich text are stored so that
// they print as the register wrote them. An LRN that the reader cut to its
// first 12 digits keeps that fact beside it, until it is changed.
function fromRegister(doc, answer) {
  var header = answer && typeof answer.header === "object" && answer.header ? answer.header : {};
  var rows = Array.isArray(answer && answer.learners) ? answer.learners : [];
  var ordered = rows.filter(function (r) { return r && r.sex === "M"; })
    .concat(rows.filter(function (r) { return r && r.sex === "F"; }));
  var cut = cutRows(answer);
  var learners = ordered.map(function (r) {
    var l = documents.newLearner(doc, {name: rich.plainToRich(text(r.name)), sex: r.sex, lrn: rich.plainToRich(text(r.lrn)),
                                       age: rich.plainToRich(text(r.age)), birth: birthOf(r.birth)});
    if (Object.prototype.hasOwnProperty.call(cut, r.row)) l.lrn_cut = {digits: cut[r.row], lrn: text(r.lrn)};
    return l;
  });
  return {
    school: {school_id: text(header.school_id), region: text(header.region), division: text(header.division),
             district: text(header.district), name: text(header.name)},
    class: {grade: rich.plainToRich(gradeOf(header.grade)), section: rich.plainToRich(text(header.section)),
            school_year: schoolYearOf(header.school_year)},
    learners: learners,
    // Each learner's row in the register, beside it: what the register says
    // about a row (its notes) is told of that learner.
    rows: ordered.map(function (r) { return r.row; }),
  };
}

// Puts an import into the document: header details fill only what is empty,
// and a learner already listed (same name and same LRN) is not added twice:
// registers do repeat an LRN by mistake, so the LRN alone is no identity. An
// import that adds nobody changes nothing at all. Answers the number added.
function applyImport(doc, imported) {
  function same(a, b) {
    return a.lrn === b.lrn && a.name.toLowerCase() === b.name.toLowerCase();
  }
  var added = imported.learners.filter(function (l) {
    return !doc.learners.some(function (old) { return same(old, l); });
  });
  if (!added.length) return 0;
  var total = doc.learners.length + added.length;
  if (total > bounds.MOST_LEARNERS) {
    throw new Error("This register would bring the section to " + rich.grouped(total) + " learners, and a section holds at most " +
                    rich.grouped(bounds.MOST_LEARNERS) + ". Nothing was imported.");
  }
  var s = doc.section;
  ["school", "class"].forEach(function (part) {
    Object.keys(imported[part]).forEach(function (k) {
      if (imported[part][k] && !text(s[part][k])) s[part][k] = imported[part][k];
    });
  });
  var all = doc.learners.concat(added);
  doc.learners = all.filter(function (l) { return l.sex !== "F"; }).concat(all.filter(function (l) { return l.sex === "F"; }));
  return added.length;
}

module.exports = {serialToDate: serialToDate, birthOf: birthOf, fromRegister: fromRegister, applyImport: applyImport};
