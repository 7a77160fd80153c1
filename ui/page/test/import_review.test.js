"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const documents = require("../lib/document");
const register = require("../lib/register");
const review = require("../lib/import_review");

function answerOf(learners, columns) {
  return {ok: true, form: "sf1", header: {name: "San Isidro ES", grade: "Grade 4", section: "Sampaguita"},
          learners, columns: columns || {lrn: "A", name: "C", sex: "G", birth: "H", age: "J"}, filename: "sf1.xlsx"};
}

function importInto(doc, answer) {
  const imported = register.fromRegister(doc, answer);
  const added = register.applyImport(doc, imported);
  const newcomers = imported.learners.filter((l) => doc.learners.includes(l));
  assert.equal(newcomers.length, added);
  return review.reviewImport(doc, newcomers, answer, imported);
}

// The register reader's own rule for an LRN cell (its answer is taken as it
// comes): the digits, cut to the first 12.
function readerLrn(cell) {
  return cell.replace(/[^0-9]/g, "").slice(0, 12);
}

// A cell of 13 or 14 digits arrives as its first 12: here those are another
// learner's LRN, so it shows as a repeat; a short one shows by its length.
test("the import review names what needs a look", () => {
  const cases = [
    {what: "12 digits, birth and sex: nothing to say", cell: "1234-5678-9012", birth: "2014-03-04", notes: []},
    {what: "11 digits", cell: "12345678901", birth: "2014-03-04", notes: ["the LRN 12345678901 has 11 digits, not 12 digits"]},
    {what: "13 digits read as another learner's 12", cell: "1000000000013", birth: "2014-03-04",
     notes: ["the LRN 100000000001 is also \u2068Reyes, Cara\u2069's"]},
    {what: "14 digits read as another learner's 12", cell: "1000-0000-0001-34", birth: "2014-03-04",
     notes: ["the LRN 100000000001 is also \u2068Reyes, Cara\u2069's"]},
    {what: "no LRN", cell: "", birth: "2014-03-04", notes: ["no LRN"]},
    {what: "no birth date", cell: "123456789099", birth: "", notes: ["no birth date"]},
    {what: "nothing but a name", cell: "n/a", birth: "", notes: ["no LRN", "no birth date"]},
  ];
  for (const c of cases) {
    const doc = documents.newDocument("k10");
    importInto(doc, answerOf([{row: 7, name: "Reyes, Cara", sex: "F", lrn: "100000000001", age: "10", birth: "41702"}]));
    const got = importInto(doc, answerOf([{row: 8, name: "Cruz, Ben", sex: "M", lrn: readerLrn(c.cell), age: "10", birth: c.birth}]));
    const ben = got.learners.find((r) => r.name === "Cruz, Ben");
    assert.deepEqual(ben ? ben.notes : [], c.notes, c.what);
    assert.deepEqual(got.general, [], c.what);
    assert.equal(got.learners.filter((r) => r.name === "Reyes, Cara").length, 0,
                 c.what + ": a learner already in the section was looked at when imported");
  }
});

// The register's notes, as the application reads them beside the answer:
// a row whose LRN cell did not hold 12 digits, or whose sex cell said neither
// M nor F.
function noteOf(row, cell, sexCell) {
  const digits = cell.replace(/[^0-9]/g, "").length;
  const fromBlock = sexCell !== "M" && sexCell !== "F";
  return digits !== 12 || fromBlock ? [{row, lrn_digits: digits, sex_from_block: fromBlock}] : [];
}

// With the notes, a 13- or 14-digit cell is named for what it held, and a sex
// the register never wrote is named with where the learner was put.
test("the import review uses the register's notes", () => {
  const cases = [
    {what: "12 digits: nothing to say", cell: "1234-5678-9012", sex: "M", notes: []},
    {what: "13 digits", cell: "1234567890123", sex: "M",
     notes: ["the register's LRN has 13 digits, not 12: only its first 12 were taken, 123456789012"]},
    {what: "14 digits that are another learner's 12", cell: "1000-0000-0001-34", sex: "M",
     notes: ["the register's LRN has 14 digits, not 12: only its first 12 were taken, 100000000001",
             "the LRN 100000000001 is also \u2068Reyes, Cara\u2069's"]},
    {what: "11 digits", cell: "12345678901", sex: "M", notes: ["the LRN 12345678901 has 11 digits, not 12 digits"]},
    {what: "no LRN", cell: "", sex: "M", notes: ["no LRN"]},
    {what: "an empty sex cell among the boys", cell: "123456789012", sex: "", block: "M",
     notes: ["no M or F in the register's sex cell: placed with the boys by the part of the list they stand in"]},
    {what: "an empty sex cell among the girls, and 14 digits", cell: "1234-5678-9012-34", sex: "", block: "F",
     notes: ["the register's LRN has 14 digits, not 12: only its first 12 were taken, 123456789012",
             "no M or F in the register's sex cell: placed with the girls by the part of the list they stand in"]},
  ];
  for (const c of cases) {
    const doc = documents.newDocument("k10");
    const cara = {row: 7, name: "Reyes, Cara", sex: "F", lrn: "100000000001", age: "10", birth: "41702"};
    const ben = {row: 9, name: "Cruz, Ben", sex: c.block || c.sex, lrn: readerLrn(c.cell), age: "10", birth: "41702"};
    const answer = answerOf([cara, {row: 8, name: "Lim, Dan", sex: "M", lrn: "123456789099", age: "10", birth: "41702"}, ben]);
    answer.notes = noteOf(9, c.cell, c.sex);
    const got = importInto(doc, answer);
    const line = got.learners.find((r) => r.name === "Cruz, Ben");
    assert.deepEqual(line ? line.notes : [], c.notes, c.what);
    assert.deepEqual(got.learners.filter((r) => r.name !== "Cruz, Ben").map((r) => r.name),
                     c.notes.some((n) => /is also \u2068Reyes/.test(n)) ? ["Reyes, Cara"] : [], c.what + ": only Ben's row is noted");
  }
});

// The register's sex cell, quoted when the sex did not come from it or came
// against the part of the list the learner stands in.
test("the import review quotes the register's sex cell", () => {
  const cases = [
    {what: "a word that is no sex, among the boys", sex: "M", note: {sex_from_block: true, sex_cell: "x"},
     notes: ["the register's sex cell says \"x\", neither M nor F: placed with the boys by the part of the list they stand in"]},
    {what: "a word that is no sex, among the girls", sex: "F", note: {sex_from_block: true, sex_cell: "Fem"},
     notes: ["the register's sex cell says \"Fem\", neither M nor F: placed with the girls by the part of the list they stand in"]},
    {what: "an empty cell", sex: "M", note: {sex_from_block: true, sex_cell: ""},
     notes: ["no M or F in the register's sex cell: placed with the boys by the part of the list they stand in"]},
    {what: "Female among the boys", sex: "F", note: {sex_from_block: false, sex_cell: "Female"},
     notes: ["the register's sex cell says \"Female\", though they stand among the boys: taken as a girl"]},
    {what: "M among the girls", sex: "M", note: {sex_from_block: false, sex_cell: "M"},
     notes: ["the register's sex cell says \"M\", though they stand among the girls: taken as a boy"]},
    {what: "an LRN note alone", sex: "M", note: {sex_from_block: false}, notes: []},
    {what: "a cell that is not text", sex: "M", note: {sex_from_block: false, sex_cell: 5}, notes: []},
  ];
  for (const c of cases) {
    const answer = answerOf([{row: 7, name: "Cruz, Alex", sex: c.sex, lrn: "123456789012", age: "10", birth: "41702"}]);
    answer.notes = [Object.assign({row: 7, lrn_digits: 12}, c.note)];
    const got = importInto(documents.newDocument("k10"), answer);
    assert.deepEqual(got.learners.length ? got.learners[0].notes : [], c.notes, c.what);
  }
});

test("notes that cannot be tied to a learner, or are not notes, change nothing and throw nothing", () => {
  const learners = [{row: 7, name: "Cruz, Ben", sex: "M", lrn: "123456789012", age: "10", birth: "41702"}];
  for (const notes of [[], [{row: 99, lrn_digits: 14, sex_from_block: true}], [null, 5, "x", {row: "7", lrn_digits: 14}],
                       [{row: 7, lrn_digits: "14", sex_from_block: "yes"}], {row: 7}, "notes"]) {
    const answer = answerOf(learners);
    answer.notes = notes;
    assert.deepEqual(importInto(documents.newDocument("k10"), answer).learners, [], JSON.stringify(notes));
  }
  // Without fromRegister's rows the review falls back to what the answer shows.
  const doc = documents.newDocument("k10");
  const answer = answerOf(learners);
  answer.notes = [{row: 7, lrn_digits: 14, sex_from_block: true}];
  const imported = register.fromRegister(doc, answer);
  register.applyImport(doc, imported);
  assert.deepEqual(review.reviewImport(doc, imported.learners, answer).learners, []);
  assert.equal(review.reviewImport(doc, imported.learners, answer, imported).learners[0].notes.length, 2);
});

test("repeats within one register are named on both sides", () => {
  const doc = documents.newDocument("k10");
  const got = importInto(doc, answerOf([
    {row: 7, name: "Cruz, Ben", sex: "M", lrn: "123456789012", age: "10", birth: "41702"},
    {row: 8, name: "Lim, Dan", sex: "M", lrn: "123456789012", age: "10", birth: "41702"},
    {row: 9, name: "Santos, Ana", sex: "F", lrn: "123456789013", age: "10", birth: "41702"},
  ]));
  assert.deepEqual(got.learners.map((r) => [r.name, r.notes]), [
    ["Cruz, Ben", ["the LRN 123456789012 is also \u2068Lim, Dan\u2069's"]],
    ["Lim, Dan", ["the LRN 123456789012 is also \u2068Cruz, Ben\u2069's"]],
  ]);
});

test("a register without a sex column says how boys and girls were told apart", () => {
  const doc = documents.newDocument("k10");
  const got = importInto(doc, answerOf([{row: 7, name: "Cruz, Ben", sex: "M", lrn: "123456789012", age: "", birth: "41702"}],
                                       {name: "C", lrn: "A", birth: "H"}));
  assert.equal(got.general.length, 1);
  assert.match(got.general[0], /no sex column/);
});

test("an import that adds nobody leaves the section exactly as it was", () => {
  const answer = answerOf([
    {row: 7, name: "Santos, Ana", sex: "F", lrn: "123456789013", age: "10", birth: "41702"},
    {row: 8, name: "Cruz, Ben", sex: "M", lrn: "123456789012", age: "10", birth: "41702"},
  ]);
  const doc = documents.newDocument("k10");
  assert.equal(register.applyImport(doc, register.fromRegister(doc, answer)), 2);
  // The teacher moved a girl first and emptied a detail the register has.
  doc.learners.reverse();
  doc.section.school.name = "";
  const before = documents.serialize(doc);
  assert.equal(register.applyImport(doc, register.fromRegister(doc, answer)), 0);
  const after = JSON.parse(documents.serialize(doc));
  const was = JSON.parse(before);
  delete after.next_id;  // ids drawn for the learners not added are never used
  delete was.next_id;
  assert.deepEqual(after, was);
});

// Names quoted in the review are set apart for the text direction: a
// right-to-left override inside a name turns that name only. A name that
// holds what looks like a tag is named as the register wrote it.
test("the review quotes names isolated, as the register wrote them", () => {
  const doc = documents.newDocument("k10");
  const got = importInto(doc, answerOf([
    {row: 7, name: "CRUZ, \u202eNEB <JR>", sex: "M", lrn: "123456789012", age: "10", birth: "41702"},
    {row: 8, name: "LIM, DAN", sex: "M", lrn: "123456789012", age: "10", birth: "41702"},
    {row: 9, name: "GO, EVE", sex: "F", lrn: "12345", age: "10", birth: "41702"},
  ]));
  assert.deepEqual(got.learners.map((r) => [r.name, r.notes]), [
    ["CRUZ, \u202eNEB <JR>", ["the LRN 123456789012 is also \u2068LIM, DAN\u2069's"]],
    ["LIM, DAN", ["the LRN 123456789012 is also \u2068CRUZ, \u202eNEB <JR>\u2069's"]],
    ["GO, EVE", ["the LRN 12345 has 5 digits, not 12 digits"]],
  ]);
});

test("an LRN shared by a whole register names a few others, then how many more", () => {
  const doc = documents.newDocument("k10");
  const learners = [];
  for (let i = 0; i < 1000; i++) {
    learners.push({row: 7 + i, name: "Learner " + (i + 1), sex: "M", lrn: "123456789012", age: "10", birth: "41702"});
  }
  const got = importInto(doc, answerOf(learners));
  assert.equal(got.learners.length, 1000);
  assert.deepEqual(got.learners[1].notes, ["the LRN 123456789012 is also \u2068Learner 1\u2069, \u2068Learner 3\u2069, " +
                                           "\u2068Learner 4\u2069's and 996 other learners'"]);
});
