"use strict";
// A section of one card form whose learners each hold what makes a card tall
// or odd: every grade, a missing term, no grade at all, and the longest names
// and comments, with its learning areas in a family few machines have
// ("Georgia, serif", as a teacher may pick); written as the page keeps a
// section, with the names in printing order for the test to find on the
// sheets.
// usage: node print_section.js <sample.json> <doc.json> <names.json> [<payload.json>]
const fs = require("node:fs");
const documents = require("../page/lib/document");
const payload = require("../page/lib/payload");
const {sectionDocument} = require("./section_from_sample");

const LONG_NAME = "DELA CRUZ-VILLANUEVA, MARIA CONCEPCION ESPERANZA GUADALUPE SANTISSIMA TRINIDAD";
const LONG_COMMENT = "Consistently shows initiative, helps classmates understand difficult lessons, and completes " +
  "every project with care; needs more practice in reading comprehension and in explaining answers aloud, " +
  "and is encouraged to read at home every evening with the family.";

const AREAS_FAMILY = "Georgia, serif";

function printSection(sample) {
  const doc = sectionDocument(sample, 4);
  const parts = documents.child(documents.child(doc.section, "style"), "parts");
  documents.child(parts, "areas").family = AREAS_FAMILY;
  const [full, missing, none, longest] = doc.learners;
  full.name = "FULLY GRADED, ANA";
  missing.name = "MISSING TERM, BEN";
  for (const key of Object.keys(missing.grades)) {
    const terms = missing.grades[key].slice();
    terms[terms.length - 1] = null;
    missing.grades[key] = terms;
  }
  none.name = "NO GRADES, CARLO";
  none.grades = {};
  none.attendance = {days: [], present: []};
  none.comments = ["", "", ""];
  longest.name = LONG_NAME;
  longest.comments = longest.comments.map(() => LONG_COMMENT);
  return documents.parse(documents.serialize(doc));
}

if (require.main === module) {
  const [samplePath, docPath, namesPath, payloadPath] = process.argv.slice(2);
  const doc = printSection(JSON.parse(fs.readFileSync(samplePath, "utf8")));
  fs.writeFileSync(docPath, documents.serialize(doc));
  fs.writeFileSync(namesPath, JSON.stringify(doc.learners.map((l) => l.name)));
  if (payloadPath) fs.writeFileSync(payloadPath, JSON.stringify(payload.buildPayload(doc)));
}
