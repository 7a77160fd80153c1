"use strict";
// Turns a renderer sample payload into a section document as the page keeps
// it, and writes that document and the payload the page builds from it.
// usage: node section_from_sample.js <sample.json> <doc.json> <payload.json> [learners]
const fs = require("node:fs");
const documents = require("../page/lib/document");
const grades = require("../page/lib/grades");
const payload = require("../page/lib/payload");

function sectionDocument(sample, count) {
  const s = sample.section;
  const doc = documents.newDocument(s.form);
  Object.assign(doc.section, JSON.parse(JSON.stringify(s)));
  const first = sample.learners[0];
  doc.section.areas = first.rows.map((r) => {
    const area = {key: r.key, label: r.label};
    for (const k of grades.AREA_FIELDS) if (r[k] !== undefined) area[k] = r[k];
    return area;
  });
  const wanted = count || sample.learners.length;
  for (let i = 0; i < wanted; i++) {
    const l = sample.learners[i % sample.learners.length];
    // A learner taken again gets a name and an LRN of its own: a repeated LRN
    // would be named before printing.
    const again = i >= sample.learners.length;
    const learner = documents.newLearner(doc, {name: l.name + (again ? " " + (i + 1) : ""), sex: l.sex,
                                               lrn: again ? String(l.lrn).slice(0, 6) + String(900000 + i) : l.lrn,
                                               age: l.age, track: l.track});
    for (const r of l.rows) if (!r.derived) learner.grades[r.key] = r.terms.slice();
    learner.attendance = {days: l.attendance.days.slice(), present: l.attendance.present.slice()};
    learner.comments = (l.comments || []).slice();
    learner.transfer = Object.assign({}, l.transfer);
    doc.learners.push(learner);
  }
  return documents.parse(documents.serialize(doc));
}

if (require.main === module) {
  const [samplePath, docPath, payloadPath, count] = process.argv.slice(2);
  const doc = sectionDocument(JSON.parse(fs.readFileSync(samplePath, "utf8")), Number(count) || 0);
  fs.writeFileSync(docPath, documents.serialize(doc));
  fs.writeFileSync(payloadPath, JSON.stringify(payload.buildPayload(doc)));
}

module.exports = {sectionDocument};
