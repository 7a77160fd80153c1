"use strict";
// Saving and opening sections through the application, and the home screen's
// recent list.
var bridge = require("./bridge");
var dom = require("./dom");
var store = require("./state");
var section = require("./section");
var documents = require("../lib/document");

var el = dom.el;
var views = null; // set by main: {showHome, showEditor}

function suggestedName() {
  var c = store.state.doc ? store.state.doc.section.class : {};
  var parts = [];
  if (String(c.grade || "").trim()) parts.push("Grade " + String(c.grade).trim());
  if (String(c.section || "").trim()) parts.push(String(c.section).trim());
  return parts.join(" - ") || null;
}

function rememberClass() {
  var s = store.state.doc.section;
  var keep = {school: {}, school_year: s.class.school_year || ""};
  ["name", "school_id", "region", "division", "district", "address", "school_head"].forEach(function (k) {
    keep.school[k] = s.school[k] || "";
  });
  var old = store.setting("last_class");
  if (JSON.stringify(old) !== JSON.stringify(keep)) store.saveSetting("last_class", keep);
}

function takeRecent(answer) {
  if (answer && Array.isArray(answer.recent)) {
    store.state.recent = answer.recent;
    renderRecent();
  }
}

// What a save answered, told to the teacher. Answers true when saved.
function afterSave(answer) {
  if (answer === null || answer === undefined) return false;
  if (answer.status === "success") {
    store.saved(answer.filepath);
    takeRecent(answer);
    rememberClass();
    dom.status("Saved " + store.fileName(answer.filepath) + ".", "good");
    return true;
  }
  dom.status(answer.message ? String(answer.message) : "The section could not be saved.", "bad");
  if (answer.status === "locked" || answer.status === "error") {
    dom.tell("Not saved", answer.message ? String(answer.message) : "The section could not be saved.");
  }
  return false;
}

function fail(what) {
  return function (e) {
    dom.status(what + " " + e.message, "bad");
    return false;
  };
}

function save() {
  if (!store.state.doc) return Promise.resolve(false);
  if (!store.state.path) return saveAs();
  return bridge.call("save_data_to_path", documents.serialize(store.state.doc), store.state.path)
    .then(afterSave, fail("The section could not be saved."));
}

function saveAs() {
  if (!store.state.doc) return Promise.resolve(false);
  return bridge.call("save_file_as_dialog", documents.serialize(store.state.doc), suggestedName())
    .then(afterSave, fail("The section could not be saved."));
}

function saveTemplate() {
  if (!store.state.doc) return Promise.resolve(false);
  var name = suggestedName();
  return bridge.call("save_template_dialog", documents.serialize(documents.templateOf(store.state.doc)),
                     name ? name + " template" : null).then(function (answer) {
    if (!answer) return false;
    if (answer.status === "success") {
      dom.status("Template saved as " + store.fileName(answer.filepath) + ".", "good");
      return true;
    }
    dom.tell("Template not saved", String(answer.message || "The template could not be saved."));
    return false;
  }, fail("The template could not be saved."));
}

// An open answered by the application: the section shown, or a sentence.
function afterOpen(answer) {
  if (answer === null || answer === undefined) return false;
  takeRecent(answer);
  if (answer.status === "success") return show(answer.content, answer.filepath, answer.from_legacy);
  var text = String(answer.message || "The section could not be opened.");
  if (answer.status === "not_found") text = "That file is no longer there. It was taken off the recent list.";
  dom.tell("Not opened", text);
  return false;
}

function show(content, path, fromLegacy) {
  var doc;
  try {
    doc = documents.parse(content);
  } catch (e) {
    dom.tell("Not opened", e.message);
    return false;
  }
  store.setDocument(doc, path);
  views.showEditor();
  if (fromLegacy) {
    dom.tell("Older file", "This section was saved in an older form. It will be saved in the new, protected form the next time you save it.");
  } else {
    dom.status("Opened " + (store.fileName(path) || "the section") + ".", "good");
  }
  return true;
}

function leaveCurrent(what) {
  if (!store.state.doc || !store.state.dirty) return Promise.resolve(true);
  return dom.confirmDiscard(what).then(function (yes) { return !!yes; });
}

function open() {
  return leaveCurrent("Open another section anyway?").then(function (go) {
    if (!go) return false;
    return bridge.call("open_file_dialog").then(afterOpen, fail("The section could not be opened."));
  });
}

function openPath(path) {
  return leaveCurrent("Open another section anyway?").then(function (go) {
    if (!go) return false;
    return bridge.call("load_data_from_path", path).then(afterOpen, fail("The section could not be opened."));
  });
}

function newSection(form) {
  return leaveCurrent("Start a new section anyway?").then(function (go) {
    if (!go) return false;
    var doc = documents.newDocument(form);
    var last = store.setting("last_class");
    if (last && typeof last === "object" && last.school && typeof last.school === "object") {
      Object.keys(doc.section.school).forEach(function (k) {
        if (typeof last.school[k] === "string") doc.section.school[k] = last.school[k];
      });
      if (typeof last.school_year === "string") doc.section.class.school_year = last.school_year;
    }
    store.setDocument(doc, null);
    if (!store.setting("welcomed")) store.saveSetting("welcomed", true);
    views.showEditor("class");
    return true;
  });
}

function forget(path) {
  return bridge.call("forget_recent_file", path).then(takeRecent, fail("The list could not be changed."));
}

function describeTime(seconds) {
  if (typeof seconds !== "number" || !isFinite(seconds)) return "";
  var d = new Date(seconds > 1e11 ? seconds : seconds * 1000);
  return isNaN(d.getTime()) ? "" : d.toLocaleString(undefined, {dateStyle: "medium", timeStyle: "short"});
}

function renderRecent() {
  var list = dom.clear(dom.$("recent"));
  var items = Array.isArray(store.state.recent) ? store.state.recent : [];
  dom.$("recentEmpty").hidden = items.length > 0;
  items.forEach(function (r) {
    if (!r || typeof r !== "object" || typeof r.path !== "string") return;
    var exists = r.exists !== false;
    var name = typeof r.name === "string" && r.name ? r.name : store.fileName(r.path);
    var when = describeTime(r.modified);
    list.appendChild(el("li", {class: exists ? "" : "missing"}, [
      el("div", {class: "r-main", title: r.path}, [
        el("span", {class: "r-name", text: name}),
        el("span", {class: "r-folder", text: (r.folder || "") + (when ? "  ·  " + when : "")}),
      ]),
      exists ? null : el("span", {class: "tag bad", text: "missing"}),
      exists ? el("button", {type: "button", text: "Open", "aria-label": "Open " + name,
                             on: {click: function () { openPath(r.path); }}}) : null,
      el("button", {type: "button", class: "link", text: "Forget", "aria-label": "Forget " + name,
                    on: {click: function () { forget(r.path); }}}),
    ]));
  });
}

function setupHome() {
  var select = dom.$("newForm");
  section.fillFormSelect(select);
  dom.$("homeNew").addEventListener("click", function () { newSection(select.value); });
  dom.$("homeOpen").addEventListener("click", open);
}

module.exports = {
  init: function (v) { views = v; setupHome(); },
  save: save, saveAs: saveAs, saveTemplate: saveTemplate, open: open, openPath: openPath, newSection: newSection,
  show: show, renderRecent: renderRecent, leaveCurrent: leaveCurrent, suggestedName: suggestedName,
};
