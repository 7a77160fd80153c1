"use strict";
// Where an edit made on a card goes in the document: the cards name each
// editable value by a bind key (school.name, grade:math:0, days:3, ...).
var payload = require("./payload");
var text = require("./text");

// The fields the cards edit; any other name is refused rather than written
// into the document (a card could otherwise name "__proto__").
var FIELDS = {
  school: ["rep_line", "deped_line", "region", "division", "district", "name", "address", "school_head", "adviser"],
  class: ["grade", "section", "school_year"],
  learner: ["name", "age", "sex", "lrn", "track"],
  transfer: ["admitted_to", "eligible_to", "admitted_in", "date"],
};

// The fields the cards read as rich text; the others print as plain text.
var RICH = {
  school: ["rep_line", "deped_line"],
  class: ["grade", "section"],
  learner: FIELDS.learner,
  transfer: FIELDS.transfer,
};

function isRich(part, key) {
  return Object.prototype.hasOwnProperty.call(RICH, part) && RICH[part].indexOf(key) >= 0;
}

// What a plain box of the page (the Learners tab, the class details) stores
// for the text typed into it, and what it shows of a stored value: the text
// the card prints.
function fromBox(part, key, typed) {
  return isRich(part, key) ? text.plainToRich(typed) : typed;
}

function toBox(part, key, stored) {
  return isRich(part, key) ? text.richToPlain(stored) : stored === null || stored === undefined ? "" : String(stored);
}

function parseBind(bind) {
  bind = String(bind);
  if (bind.indexOf("grade:") === 0) {
    // An area key may itself hold ":": the index follows the last colon.
    var last = bind.lastIndexOf(":");
    if (last <= 5 || bind.slice(6, last) === "__proto__") return null;
    return {kind: "grade", key: bind.slice(6, last), index: Number(bind.slice(last + 1))};
  }
  var m = /^(days|present|comment):(\d+)$/.exec(bind);
  if (m) return {kind: m[1], index: Number(m[2])};
  m = /^(school|class|learner|transfer)\.([a-z_]+)$/.exec(bind);
  if (m && FIELDS[m[1]].indexOf(m[2]) >= 0) return {kind: m[1], key: m[2]};
  return null;
}

// A stored value of a typed number is a number; other typed text stays text.
function typed(value) {
  var v = payload.value(String(value).trim());
  return v === null ? "" : v;
}

function setAt(list, index, value) {
  while (list.length < index) list.push("");
  list[index] = value;
}

// Writes `value` under `bind` for the learner (section-wide keys ignore it).
// Answers true when the key was known, and whether every card changes. The
// value of a rich field is the HTML of the card's element, of a plain one
// its text.
function applyBind(doc, learner, bind, value) {
  var b = parseBind(bind);
  if (!b || !(b.index === undefined || (isFinite(b.index) && b.index >= 0 && b.index < 64))) return {known: false};
  if (b.kind === "comment" || isRich(b.kind, b.key)) value = text.editToRich(value);
  var s = doc.section;
  if (b.kind === "school") { s.school[b.key] = value; return {known: true, sectionWide: true}; }
  if (b.kind === "class") { s.class[b.key] = value; return {known: true, sectionWide: true}; }
  if (!learner) return {known: false};
  if (b.kind === "learner") learner[b.key] = value;
  else if (b.kind === "transfer") learner.transfer[b.key] = value;
  else if (b.kind === "grade") {
    if (!Array.isArray(learner.grades[b.key])) learner.grades[b.key] = [];
    setAt(learner.grades[b.key], b.index, typed(value));
  } else if (b.kind === "days" || b.kind === "present") {
    setAt(learner.attendance[b.kind], b.index, typed(value));
  } else if (b.kind === "comment") {
    setAt(learner.comments, b.index, value);
  }
  return {known: true, sectionWide: false};
}

module.exports = {parseBind: parseBind, applyBind: applyBind, typed: typed, isRich: isRich, fromBox: fromBox, toBox: toBox};
