"use strict";
// The page's start and its views: home, the section's tabs and the cards.
var bridge = require("./bridge");
var dom = require("./dom");
var store = require("./state");
var files = require("./files");
var section = require("./section");
var grid = require("./grid");
var preview = require("./preview");
var printing = require("./printing");
var refused = require("./refused");
var updates = require("./updates");

var el = dom.el;
var tab = "class";

function showHome(refresh) {
  dom.$("home").hidden = false;
  dom.$("editor").hidden = true;
  dom.$("preview").hidden = true;
  document.body.classList.remove("cards-open", "tab-open");
  dom.$("welcome").hidden = !!store.setting("welcomed");
  files.renderRecent();
  focusHome();
  // Coming back from a section: a file may have been moved or deleted since.
  if (refresh === true) {
    bridge.call("list_recent").then(function (recent) {
      if (Array.isArray(recent) && dom.$("editor").hidden) {
        store.state.recent = recent;
        files.renderRecent();
        focusHome();
      }
    }, function () {});
  }
}

function focusHome() {
  if (dom.dialogOpen()) return;  // a message on screen keeps the keyboard
  var first = dom.$("recent").querySelector("button") || dom.$("homeNew");
  first.focus();
}

function showEditor(which) {
  dom.$("home").hidden = true;
  dom.$("editor").hidden = false;
  selectTab(which || (store.state.doc.learners.length ? "grades" : "class"));
  focusPanel();
}

// The first field of the open tab takes the keyboard.
function focusPanel() {
  var panel = tab === "cards" ? dom.$("preview") : document.querySelector('[data-panel="' + tab + '"]');
  var first = tab === "grades" && dom.$("gradeTable").querySelector("input");
  first = first || (panel && panel.querySelector("input, select, button:not([disabled])"));
  if (first) first.focus();
}

var TAB_KEYS = {"1": "class", "2": "learners", "3": "areas", "4": "grades", "5": "cards"};

function selectTab(which) {
  // Grades and Cards show the same learner: the one the teacher was on.
  var shownId = tab === "grades" ? grid.current() : tab === "cards" ? preview.current() : null;
  if (shownId) { grid.pick(shownId); preview.pick(shownId); }
  tab = which;
  Array.prototype.forEach.call(document.querySelectorAll(".tabs [data-tab]"), function (b) {
    var on = b.dataset.tab === which;
    b.setAttribute("aria-selected", on ? "true" : "false");
    b.tabIndex = on ? 0 : -1;
  });
  Array.prototype.forEach.call(document.querySelectorAll("[data-panel]"), function (p) {
    p.hidden = p.dataset.panel !== which;
  });
  var cards = which === "cards";
  dom.$("preview").hidden = !cards;
  document.body.classList.toggle("cards-open", cards);
  document.body.classList.toggle("tab-open", !cards);
  if (which === "grades") grid.render();
  else if (cards) preview.render();
  else section.renderAll();
}

function onTabKey(e) {
  var list = Array.prototype.slice.call(document.querySelectorAll(".tabs [data-tab]"));
  var i = list.indexOf(document.activeElement);
  if (i < 0) return;
  var j = e.key === "ArrowRight" ? i + 1 : e.key === "ArrowLeft" ? i - 1 : -2;
  if (j === -2) return;
  e.preventDefault();
  j = (j + list.length) % list.length;
  list[j].focus();
  selectTab(list[j].dataset.tab);
}

function openHelp() {
  return bridge.call("open_in_default_browser").then(function (answer) {
    if (answer && answer.ok) { dom.status("The help opens in your web browser.", "good"); return; }
    var why = answer && answer.reason === "missing" ? "The help file is missing from this installation." :
      "The web browser could not be started to show the help.";
    dom.tell("Help", why);
  }, function (e) { dom.tell("Help", e.message); });
}

function applyDark(on) {
  document.body.classList.toggle("dark", !!on);
}

function settingsDialog() {
  var dark = el("input", {type: "checkbox", checked: !!store.setting("dark_mode")});
  var sheet = printing.paperSelect();
  var version = el("p", {class: "hint"});
  bridge.call("get_app_version").then(function (v) { version.textContent = "Parvela Automated SF9 " + String(v); }, function () {});
  dark.addEventListener("change", function () { applyDark(dark.checked); });
  return dom.dialog("Settings", [
    el("label", {class: "field check"}, [dark, "Dark mode"]),
    el("label", {class: "field"}, ["Paper for printing", sheet]),
    version,
  ], [{label: "Cancel", value: null}, {label: "Keep", primary: true, value: function () { return true; }}]).then(function (ok) {
    if (!ok) { applyDark(store.setting("dark_mode")); return; }
    if (dark.checked !== !!store.setting("dark_mode")) store.saveSetting("dark_mode", dark.checked);
    if (sheet.value !== store.setting("paper")) store.saveSetting("paper", sheet.value);
    printing.applyPaper(sheet.value);
    if (tab === "cards" && !dom.$("editor").hidden) preview.render();
  });
}

function goHome() {
  files.leaveCurrent("Go home and close it anyway?").then(function (go) {
    if (!go) return;
    if (store.state.doc) store.setDocument(null, null);
    else showHome();
  });
}

// Alt+Down and Alt+Up change the learner wherever the focus is on the grades
// and cards screens (a list or a button included), before any field takes them.
function onLearnerKey(e) {
  if (!e.altKey || e.ctrlKey || e.metaKey || (e.key !== "ArrowDown" && e.key !== "ArrowUp")) return;
  if (dom.dialogOpen() || !store.state.doc || dom.$("editor").hidden) return;
  if (tab !== "grades" && tab !== "cards") return;
  e.preventDefault();
  e.stopPropagation();
  (tab === "grades" ? grid : preview).step(e.key === "ArrowDown" ? 1 : -1);
}

function onKey(e) {
  if (dom.dialogOpen()) return;
  var ctrl = e.ctrlKey || e.metaKey;
  var key = e.key.toLowerCase();
  var has = !!store.state.doc;
  if (ctrl && key === "s" && has) { e.preventDefault(); if (e.shiftKey) files.saveAs(); else files.save(); }
  else if (ctrl && key === "o") { e.preventDefault(); files.open(); }
  else if (ctrl && key === "p" && has) { e.preventDefault(); printing.printDialog(); }
  else if (ctrl && key === "e" && has) { e.preventDefault(); printing.exportGrades(); }
  else if (e.key === "F1") { e.preventDefault(); openHelp(); }
  else if (e.altKey && key === "h") { e.preventDefault(); goHome(); }
  else if (e.altKey && TAB_KEYS[key] && has && !dom.$("editor").hidden) {
    e.preventDefault();
    selectTab(TAB_KEYS[key]);
    focusPanel();
  } else if (ctrl && key === "i" && has) { e.preventDefault(); section.importRegister(); }
}

function loadFont() {
  bridge.call("get_system_font", "oldenglish").then(function (answer) {
    if (!answer || answer.status !== "success" || typeof answer.b64 !== "string") return;
    // Only Base64 letters go into the rule, whatever the file held.
    if (!/^[A-Za-z0-9+/=]+$/.test(answer.b64)) return;
    var style = document.createElement("style");
    style.textContent = "@font-face { font-family: 'SF9 Old English'; src: url(data:font/ttf;base64," + answer.b64 + "); }";
    document.head.appendChild(style);
    document.documentElement.style.setProperty("--blackletter", "'SF9 Old English', 'Parvela Blackletter', serif");
  }, function () {});
}

// Said once, at the start: the settings cannot be kept this run, and why, or
// where a settings file that could not be read was kept. A question the
// opened section asks keeps the screen; this goes below then.
function tellSettings(title, text) {
  if (typeof text !== "string" || !text) return;
  if (dom.dialogOpen()) dom.status(text, "bad");
  else dom.tell(title, text);
}

function start() {
  var given = window.__SF9_SETTINGS__;
  store.state.settings = given && typeof given === "object" && !Array.isArray(given) ? given : {};
  applyDark(store.setting("dark_mode"));
  printing.applyPaper(store.setting("paper"));
  document.documentElement.style.setProperty("--accent", "#d4a72c");
  files.init({showHome: showHome, showEditor: showEditor});
  section.init();
  grid.init();
  preview.init();
  store.onChange(function (why) { if (why === "document" && !store.state.doc) showHome(true); });

  document.querySelector(".tabs").addEventListener("click", function (e) {
    var b = e.target.closest("[data-tab]");
    if (b) selectTab(b.dataset.tab);
  });
  document.querySelector(".tabs").addEventListener("keydown", onTabKey);
  dom.$("goHome").addEventListener("click", goHome);
  dom.$("actSave").addEventListener("click", files.save);
  dom.$("actSaveAs").addEventListener("click", files.saveAs);
  dom.$("actTemplate").addEventListener("click", files.saveTemplate);
  dom.$("actPrint").addEventListener("click", printing.printDialog);
  dom.$("actExport").addEventListener("click", printing.exportGrades);
  dom.$("actSettings").addEventListener("click", settingsDialog);
  dom.$("actHelp").addEventListener("click", openHelp);
  dom.$("welcomeHelp").addEventListener("click", function (e) { e.preventDefault(); openHelp(); });
  document.addEventListener("keydown", onKey);
  document.addEventListener("keydown", onLearnerKey, true);
  refused.init(function (learnerId, bind) {
    if (bind === "learner.lrn") {
      selectTab("learners");
      section.focusLrn(learnerId);
      return;
    }
    selectTab("grades");
    grid.focusCell(learnerId, bind);
  });

  updates.init();
  loadFont();
  return bridge.call("get_init_state").then(function (init) {
    init = init && typeof init === "object" ? init : {};
    store.state.recent = Array.isArray(init.recent) ? init.recent : [];
    var given = typeof init.current_file_content === "string" && !init.open_home;
    // The start document is the window's only once the page has read it (show).
    var shown = given ? files.show(init.current_file_content, init.current_file_path, init.from_legacy) :
      Promise.resolve(false);
    return shown.then(function (ok) {
      if (!ok) store.setDocument(null, null);  // shows home
      tellSettings("Settings not kept", init.settings_problem);
      tellSettings("Settings file set aside", init.settings_notice);
    });
  }, function (e) {
    store.setDocument(null, null);
    dom.status("The application did not give its start state: " + e.message, "bad");
  }).then(function () {
    document.body.setAttribute("data-ready", "1");
  });
}

bridge.ready().then(start);
