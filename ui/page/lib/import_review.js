"use strict";
// What a teacher should look at after a register import. The register's
// answer is taken as it comes: an LRN cell holds at most its first 12 digits
// there, and every learner has a sex. The application adds the register's
// notes beside the answer (per register row: how many digits the LRN cell
// held, whether the sex came from the list the learner stands in, the sex
// cell saying neither M nor F, and what that cell held when it did not give
// the sex or gave the other one). Without them, an LRN of the wrong length
// shows only as one that is short, or as one that now repeats another
// learner's. Nothing here changes the section. Names quoted in a sentence
// are isolated for the text direction (an imported LRN holds digits only).
var rich = require("./text");

var OTHERS_NAMED = 3;  // learners named beside one whose LRN they share

function text(v) {
  return v === null || v === undefined ? "" : String(v).trim();
}

function nameOf(l) {
  return text(rich.richToPlain(l.name)) || "(no name)";
}

function isCount(v) {
  return typeof v === "number" && isFinite(v) && v >= 0 && Math.floor(v) === v;
}

// The register's notes by row, or null when the answer came without them.
function notesByRow(answer) {
  if (!answer || !Array.isArray(answer.notes)) return null;
  var byRow = {};
  answer.notes.forEach(function (n) {
    if (n && typeof n === "object" && isCount(n.row)) byRow[n.row] = n;
  });
  return byRow;
}

// The register row of each learner of `imported` (fromRegister's answer)
// that can be told, by learner.
function rowsOf(imported) {
  var rows = new Map();
  if (!imported || !Array.isArray(imported.learners) || !Array.isArray(imported.rows)) return rows;
  imported.learners.forEach(function (l, i) {
    if (isCount(imported.rows[i]) && !rows.has(l)) rows.set(l, imported.rows[i]);
  });
  return rows;
}

function lrnNotes(lrn, digits) {
  if (!lrn) return ["no LRN"];
  if (digits !== undefined && digits > 12) {
    return ["the register's LRN has " + digits + " digits, not 12: only its first 12 were taken, " + lrn];
  }
  if (!/^\d{12}$/.test(lrn)) {
    return ["the LRN " + lrn + " has " + lrn.length + (/^\d+$/.test(lrn) ? " digits" : " characters") + ", not 12 digits"];
  }
  return [];
}

// What the register's sex cell held, when the sex did not come from it (the
// block's was taken) or came against the block the learner stands in.
function sexNotes(sex, fact) {
  var cell = typeof fact.sex_cell === "string" ? fact.sex_cell : "";
  if (fact.sex_from_block === true) {
    return [(cell ? "the register's sex cell says \"" + cell + "\", neither M nor F" : "no M or F in the register's sex cell") +
            ": placed with the " + (sex === "F" ? "girls" : "boys") + " by the part of the list they stand in"];
  }
  if (!cell) return [];
  return ["the register's sex cell says \"" + cell + "\", though they stand among the " + (sex === "F" ? "boys" : "girls") +
          ": taken as " + (sex === "F" ? "a girl" : "a boy")];
}

// One line per learner that needs a look, in the section's order, for the
// learners just added: [{learner, name, notes: [sentence]}]. `answer` is the
// register's answer (its columns say whether it has a sex column at all, its
// notes what it cannot show); `imported`, from fromRegister, ties each added
// learner to its register row.
function reviewImport(doc, added, answer, imported) {
  var lines = [];
  var byLrn = new Map();
  doc.learners.forEach(function (l) {
    var lrn = text(l.lrn);
    if (!lrn) return;
    if (!byLrn.has(lrn)) byLrn.set(lrn, []);
    byLrn.get(lrn).push(l);
  });
  var columns = answer && typeof answer.columns === "object" && answer.columns ? answer.columns : null;
  var byRow = notesByRow(answer);
  var rows = rowsOf(imported);
  var isNew = new Set(added);
  doc.learners.forEach(function (l) {
    if (!isNew.has(l)) return;
    var row = byRow ? rows.get(l) : undefined;
    var fact = row !== undefined && Object.prototype.hasOwnProperty.call(byRow, row) ? byRow[row] : null;
    var lrn = text(l.lrn);
    var notes = lrnNotes(lrn, fact && isCount(fact.lrn_digits) ? fact.lrn_digits : undefined);
    if (lrn && byLrn.get(lrn).length > 1) {
      var others = rich.fewOthers(byLrn.get(lrn), l, OTHERS_NAMED);
      notes.push("the LRN " + lrn + " is also " + others.shown.map(function (o) { return rich.isolate(nameOf(o)); }).join(", ") +
                 "'s" + (others.more ? " and " + rich.grouped(others.more) + " other learners'" : ""));
    }
    if (l.sex !== "M" && l.sex !== "F") notes.push("no sex");
    else if (fact) notes = notes.concat(sexNotes(l.sex, fact));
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
