"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const documents = require("../lib/document");
const register = require("../lib/register");

const FIXTURES = path.join(__dirname, "..", "..", "..", "register_import", "testdata");

// The .xls reader leaves day serials below 61 as digits (the 1900 system's
// false 29 February makes them ambiguous): the page converts none of them.
test("day serials of the 1900 system become dates from 61 on", () => {
  for (const [serial, date] of [[1, null], [59, null], [60, null], [61, "1900-03-01"], [62, "1900-03-02"],
                                [41702, "2014-03-04"], [45292, "2024-01-01"], [0, null], [2958465, "9999-12-31"],
                                [2958466, null]]) {
    assert.equal(register.serialToDate(serial), date, String(serial));
    assert.equal(register.birthOf(String(serial)), date || String(serial), "birth " + serial);
  }
});

test("a register answer gives learners, boys then girls", () => {
  const answer = {
    ok: true, form: "sf1",
    header: {school_id: "301234", region: "Region IV-A", division: "Batangas", district: "Rosario East",
             name: "San Isidro ES", school_year: "2024 - 2025", grade: "Grade 4", section: "Sampaguita"},
    learners: [
      {row: 8, name: "Santos, Ana", sex: "F", lrn: "1", age: "10", birth: "41702"},
      {row: 9, name: "Cruz, Ben", sex: "M", lrn: "2", age: "11", birth: "03/04/2012"},
      {row: 10, name: "Reyes, Cara", sex: "F", lrn: "3", age: "", birth: "2013-05-06"},
      {row: 11, name: "Lim, Dan", sex: "M", lrn: "", age: 9, birth: ""},
    ],
  };
  const doc = documents.newDocument("k10");
  const got = register.fromRegister(doc, answer);
  assert.deepEqual(got.learners.map((l) => l.name), ["Cruz, Ben", "Lim, Dan", "Santos, Ana", "Reyes, Cara"]);
  assert.deepEqual(got.learners.map((l) => l.birth), ["03/04/2012", "", "2014-03-04", "2013-05-06"]);
  assert.equal(got.learners[1].age, "9");
  assert.equal(got.class.grade, "4");
  assert.equal(got.class.school_year, "2024-2025");
  assert.equal(got.school.name, "San Isidro ES");
  assert.equal(new Set(got.learners.map((l) => l.id)).size, 4);

  doc.section.school.name = "Kept";
  assert.equal(register.applyImport(doc, got), 4);
  assert.equal(doc.section.school.name, "Kept", "a detail already typed is kept");
  assert.equal(doc.section.school.division, "Batangas", "an empty detail is filled");
  const again = register.fromRegister(doc, answer);
  assert.equal(register.applyImport(doc, again), 0, "importing the same register twice adds nobody");
  assert.equal(doc.learners.length, 4);
});

test("the register fixtures read into learners", () => {
  for (const name of ["sf1.xlsx.json", "sf2.xls.json"]) {
    const answer = JSON.parse(fs.readFileSync(path.join(FIXTURES, name), "utf8"));
    const doc = documents.newDocument("k10");
    const got = register.fromRegister(doc, answer);
    assert.equal(got.learners.length, answer.learners.length, name);
    const sexes = got.learners.map((l) => l.sex).join("");
    assert.match(sexes, /^M*F*$/, name + ": boys come first");
    for (const l of got.learners) assert.doesNotMatch(l.birth, /^\d+$/, name + ": no serial is left");
    register.applyImport(doc, got);
    assert.equal(doc.learners.length, answer.learners.length, name + ": learners sharing an LRN are kept");
  }
});

// A section the page saves must open again: an import that would bring it
// past the learners a section holds is refused whole, with a sentence.
test("an import past the learners a section holds is refused whole", () => {
  const doc = documents.newDocument("k10");
  for (let i = 0; i < 990; i++) doc.learners.push(documents.newLearner(doc, {name: "Learner " + i, lrn: String(i)}));
  const shown = () => JSON.stringify([doc.section, doc.learners]);
  const before = shown();
  const learners = [];
  for (let i = 0; i < 11; i++) learners.push({row: 7 + i, name: "New " + i, sex: "M", lrn: "9" + i, age: "10", birth: ""});
  const answer = {ok: true, header: {name: "San Isidro ES"}, learners};
  assert.throws(() => register.applyImport(doc, register.fromRegister(doc, answer)),
                (e) => e.message === "This register would bring the section to 1,001 learners, and a section holds at most " +
                                     "1,000. Nothing was imported.");
  assert.ok(shown() === before, "the section and its learners are as they were");
  answer.learners.pop();
  assert.equal(register.applyImport(doc, register.fromRegister(doc, answer)), 10, "up to the bound, the import goes on");
  assert.equal(doc.learners.length, 1000);
});
