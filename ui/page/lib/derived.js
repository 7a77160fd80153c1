"use strict";
// The values of a card's page-computed cells, by the names the cards give
// them (data-derived): per area row term0.., final and remark; for the card
// ga, ga-remark, absent0.., att-days, att-present and att-absent. Each is the
// text the cell shows, as the renderer prints a stored value.
var payload = require("./payload");

function shown(v) {
  return v === null || v === undefined ? "" : String(v);
}

function derivedCells(section, learner) {
  var p = payload.learnerOf(section, learner);
  var rows = {};
  p.rows.forEach(function (r) {
    var cells = {final: shown(r.final), remark: shown(r.remark)};
    r.terms.forEach(function (t, i) { cells["term" + i] = shown(t); });
    rows[String(r.key)] = cells;
  });
  var card = {"ga": shown(p.ga), "ga-remark": shown(p.ga_remark),
              "att-days": shown(p.attendance.totals.days), "att-present": shown(p.attendance.totals.present),
              "att-absent": shown(p.attendance.totals.absent)};
  p.attendance.absent.forEach(function (a, i) { card["absent" + i] = shown(a); });
  return {rows: rows, card: card};
}

module.exports = {derivedCells: derivedCells, shown: shown};
