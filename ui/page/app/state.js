"use strict";
// What the page holds: the open section, its file, whether it has unsaved
// changes, the page's settings and the recent files.
var bridge = require("./bridge");
var dom = require("./dom");
var checks = require("../lib/checks");

var state = {
  doc: null,
  path: null,
  dirty: false,
  settings: {},
  recent: [],
  listeners: [],
};

var SETTING_DEFAULTS = {dark_mode: false, welcomed: false, last_class: null, paper: "folio"};

function setting(key) {
  var s = state.settings;
  return s && typeof s === "object" && Object.prototype.hasOwnProperty.call(s, key) ? s[key] : SETTING_DEFAULTS[key];
}

function saveSetting(key, value) {
  state.settings[key] = value;
  return bridge.call("set_setting", key, value).then(function (answer) {
    if (answer && answer.settings && typeof answer.settings === "object") state.settings = answer.settings;
    // The settings file could not be written (a full disk, a read-only folder).
    if (answer && answer.ok === false) dom.status("The setting could not be kept: the settings file could not be written.", "bad");
    return answer;
  }).catch(function (e) {
    dom.status("The setting could not be kept: " + e.message, "bad");
  });
}

function fileName(path) {
  if (!path) return null;
  var parts = String(path).split(/[\\/]/);
  return parts[parts.length - 1] || null;
}

var lastTitle = null;
function showTitle() {
  var name = fileName(state.path);
  var label = state.doc ? (name || "New section (not saved)") : "";
  dom.$("docName").textContent = (state.doc && state.dirty ? "● " : "") + label;
  var key = JSON.stringify([name, !!(state.doc && state.dirty)]);
  if (key === lastTitle) return;
  lastTitle = key;
  bridge.call("set_window_title", name, !!(state.doc && state.dirty)).catch(function () {});
}

function markDirty() {
  if (!state.dirty) {
    state.dirty = true;
    showTitle();
  }
  state.listeners.forEach(function (f) { f("edit"); });
}

function setDocument(doc, path) {
  state.doc = doc;
  state.path = path || null;
  state.dirty = false;
  document.body.classList.toggle("has-doc", !!doc);
  showTitle();
  state.listeners.forEach(function (f) { f("document"); });
}

function saved(path) {
  state.path = path;
  state.dirty = false;
  showTitle();
}

function onChange(f) {
  state.listeners.push(f);
}

function learnerById(id) {
  if (!state.doc) return null;
  for (var i = 0; i < state.doc.learners.length; i++) if (state.doc.learners[i].id === id) return state.doc.learners[i];
  return null;
}

// The learner with this id, or the first one where it is gone (null where
// the section has none).
function learnerOrFirst(id) {
  var l = learnerById(id);
  if (!l && state.doc.learners.length) l = state.doc.learners[0];
  return l;
}

// How a learner is named in the page's learner lists.
var learnerLabel = checks.learnerLabel;

function fillLearnerSelect(select, id) {
  dom.clear(select);
  state.doc.learners.forEach(function (l, i) {
    select.appendChild(dom.el("option", {value: l.id, text: learnerLabel(l, i)}));
  });
  if (id) select.value = id;
}

module.exports = {state: state, setting: setting, saveSetting: saveSetting, fileName: fileName, showTitle: showTitle,
                  markDirty: markDirty, setDocument: setDocument, saved: saved, onChange: onChange, learnerById: learnerById,
                  learnerOrFirst: learnerOrFirst, learnerLabel: learnerLabel, fillLearnerSelect: fillLearnerSelect};
