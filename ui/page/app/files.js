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

// The file the open section came from, while saving over it would take from
// it: a file in the older plain form (earlier versions read only that form)
// or one with parts the page could not read. {path, legacy, parts (the
// teacher's names of those parts)}; null once the section has been saved.
var original = null;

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
    original = null;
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
  if (original && original.path === store.state.path) return saveBesideOriginal();
  return saveTo(store.state.path);
}

function saveTo(path) {
  return bridge.call("save_data_to_path", documents.serialize(store.state.doc), path)
    .then(afterSave, fail("The section could not be saved."));
}

function saveAs(name) {
  if (!store.state.doc) return Promise.resolve(false);
  return bridge.call("save_file_as_dialog", documents.serialize(store.state.doc),
                     typeof name === "string" ? name : suggestedName())
    .then(afterSave, fail("The section could not be saved."));
}

// The original's file name without its extension.
function stem(path) {
  return String(store.fileName(path) || "").replace(/\.(psf9|parvela-sf9|json)$/i, "");
}

// The first save of a section whose file would lose by being written over:
// the older plain form is kept for earlier versions and the new form gets a
// name of its own (the application proposes the same name with the native
// extension); a file with parts the page could not read is replaced only
// when the teacher says so, and Enter saves under a new name.
function saveBesideOriginal() {
  var from = original;
  if (from.legacy) return saveAs(store.fileName(from.path));
  return dom.dialog("Keep the original file?", [
    "When this file was opened, parts of it could not be read: " + listOf(from.parts) + ". " +
      "Saving over it would lose them.",
    "Save the section under a new name to keep the original as it is.",
  ], [{label: "Cancel", value: null}, {label: "Replace the original", value: "replace"},
      {label: "Save under a new name", value: "new", primary: true}]).then(function (choice) {
    if (choice === "replace") return saveTo(from.path);
    if (choice === "new") return saveAs(stem(from.path) + " - new");
    return false;
  });
}

// A few names in a sentence; a long list ends with how many more there are.
function listOf(names) {
  var shown = names.slice(0, 6);
  if (names.length > shown.length) shown.push("and " + (names.length - shown.length) + " more");
  return shown.join("; ");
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

// An opened text: the application moves the window's lock to it only once
// the page has read it, so a text the page refuses leaves the section on
// screen, and its lock, as they were. Answers a Promise of true when shown.
function show(content, path, fromLegacy) {
  var doc;
  var lost = [];
  try {
    doc = documents.parse(content, lost);
  } catch (e) {
    if (typeof path === "string") bridge.call("refuse_document", path).catch(function () {});
    dom.tell("Not opened", e.message);
    return Promise.resolve(false);
  }
  if (typeof path !== "string") return Promise.resolve(display(doc, lost, null, fromLegacy));
  // An accept that fails (the call rejects, or answers an error) leaves the
  // section unshown and gives the open back, so that its lock does not
  // outlive it. One that never answers leaves the section unshown too, and
  // the page as it was: the bridge has no time-out, so nothing here can tell
  // it from a slow one. The application gives that lock back itself, at the
  // next open (which drops an open still waiting) or at exit.
  function notShown(sentence) {
    bridge.call("refuse_document", path).catch(function () {});
    dom.tell("Not opened", sentence);
    return false;
  }
  return bridge.call("accept_document", path).then(function (answer) {
    if (!answer || answer.status !== "success") {
      return notShown(String(answer && answer.message || "The section could not be opened."));
    }
    takeRecent(answer);
    return display(doc, lost, path, fromLegacy);
  }, function (e) {
    return notShown(e.message);
  });
}

function display(doc, lost, path, fromLegacy) {
  // Named now: the learners may be reordered or removed before the first save.
  var parts = documents.describeLost(lost, doc);
  original = path && (fromLegacy || lost.length) ? {path: path, legacy: !!fromLegacy, parts: parts} : null;
  store.setDocument(doc, path);
  views.showEditor();
  var notes = [];
  if (lost.length) {
    notes.push("Parts of this file could not be read and are left out: " + listOf(parts) +
               ". The file itself has not been changed, and you will be asked before it is saved over.");
  }
  if (fromLegacy) {
    notes.push("This section was saved in an older form. When you save it, you choose a name for it in the new, " +
               "protected form, beside this file; this file stays as it is, for earlier versions of the application.");
  }
  if (notes.length) {
    dom.dialog(lost.length ? "Parts not read" : "Older file", notes, [{label: "OK", value: true, primary: true}]);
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
    original = null;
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
  return bridge.call("forget_recent_file", path).then(function (answer) {
    takeRecent(answer);
    if (answer && answer.ok === false) dom.status("The list could not be changed: the settings file could not be written.", "bad");
  }, fail("The list could not be changed."));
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
