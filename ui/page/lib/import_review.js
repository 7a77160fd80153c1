"use strict";
// What a teacher should look at after a register import. The register's
// answer is taken as it comes: an LRN cell holds at most its first 12 digits
// there, so an LRN of the wrong length shows as one that is short, or as one
// that now repeats another learner's. Nothing here changes the section.

function text(v) {
  return v === null || v === undefined ? "" : String(v).trim();
}

function nameOf(l) {
  return text(l.name) || "(no name)";
}

// One line per learner that needs a look, in the section's order, for the
// learners just added: [{learner, name, notes: [sentence]}]. `answer` is the
// register's answer (its columns say whether it has a sex column at all).
function reviewImport(doc, added, answer) {
  var lines = [];
  var byLrn = {};
  doc.learners.forEach(function (l) {
    var lrn = text(l.lrn);
    if (lrn) (byLrn[lrn] = byLrn[lrn] || []).push(l);
  });
  var columns = answer && typeof answer.columns === "object" && answer.columns ? answer.columns : null;
  doc.learners.forEach(function (l) {
    if (added.indexOf(l) < 0) return;
    var notes = [];
    var lrn = text(l.lrn);
    if (!lrn) notes.push("no LRN");
    else if (!/^\d{12}$/.test(lrn)) notes.push("the LRN " + lrn + " has " + lrn.length + (/^\d+$/.test(lrn) ? " digits" : " characters") + ", not 12 digits");
    if (lrn && byLrn[lrn].length > 1) {
      var others = byLrn[lrn].filter(function (o) { return o !== l; }).map(nameOf);
      notes.push("the LRN " + lrn + " is also " + others.join(", ") + "'s");
    }
    if (l.sex !== "M" && l.sex !== "F") notes.push("no sex");
    if (!text(l.birth)) notes.push("no birth date");
    if (notes.length) lines.push({learner: l, name: nameOf(l), notes: notes});
  });
  var general = [];
  if (columns && !Object.prototype.hasOwnProperty.call(columns, "sex") && added.length) {
    general.push("The register has no sex column: each learner was taken as male or female by the register's list they stand in.");
  }
  return {learners: lines, general: general};
}

module.exports = {reviewImport: reviewImport};
