"use strict";
// The update offer. The updater pushes each whole state record through
// window.ParvelaUpdater.onState; the latest one is what shows.
var bridge = require("./bridge");
var dom = require("./dom");
var store = require("./state");
var files = require("./files");
var documents = require("../lib/document");

var el = dom.el;

function sizeText(bytes) {
  return (bytes / 1048576).toFixed(1) + " MB";
}

function act(name, button) {
  button.disabled = true;
  return bridge.call(name).then(function (answer) {
    if (answer && answer.ok === false) {
      dom.status(documents.text(answer.error) || "The update could not go on.", "bad");
      button.disabled = false;
    }
    return answer;
  }, function (e) {
    dom.status(e.message, "bad");
    button.disabled = false;
  });
}

function install(button) {
  // The window closes shortly after the installer starts, without asking.
  var ready = store.state.doc && store.state.dirty ?
    dom.dialog("Install the update", ["The open section has unsaved changes. The application closes to install the update."],
      [{label: "Cancel", value: null}, {label: "Install without saving", value: "go"},
       {label: "Save, then install", value: "save", primary: true}]) : Promise.resolve("go");
  return ready.then(function (choice) {
    if (!choice) return;
    var saving = choice === "save" ? files.save() : Promise.resolve(true);
    return saving.then(function (ok) {
      if (ok) act("open_installer", button);
    });
  });
}

function show(state) {
  var box = dom.$("update");
  if (!state || typeof state !== "object") return;
  var text = dom.$("updateText"), actions = dom.clear(dom.$("updateActions")), bar = dom.$("updateProgress");
  bar.hidden = true;
  var latest = documents.text(state.latest_version);
  function button(label, name, primary) {
    var b = el("button", {type: "button", text: label, class: primary ? "primary" : ""});
    b.addEventListener("click", function () { if (name === "open_installer") install(b); else act(name, b); });
    actions.appendChild(b);
  }
  switch (state.status) {
    case "available":
      text.textContent = "Version " + latest + " is available (you have " + documents.text(state.current_version) + ").";
      button("Download", "start_download", true);
      button("Skip this version", "skip_version");
      button("Not now", "dismiss_update");
      break;
    case "downloading":
      var got = Number(state.bytes_received) || 0, total = Number(state.bytes_total) || 0;
      bar.hidden = false;
      if (total > 0 && got !== total) {
        bar.max = total;
        bar.value = got;
        text.textContent = "Downloading version " + latest + ": " + sizeText(got) + " of " + sizeText(total) + ".";
      } else {
        bar.removeAttribute("value");
        text.textContent = "Downloading version " + latest + ": " + sizeText(got) + ".";
      }
      break;
    case "verifying":
      text.textContent = "Checking the download of version " + latest + "…";
      break;
    case "ready":
      text.textContent = "Version " + latest + " is ready to install. The application closes while it installs.";
      button("Install now", "open_installer", true);
      button("Later", "dismiss_update");
      break;
    case "error":
      var why = documents.text(state.error) || "unknown failure";
      // The updater's sentences end with their own full stop.
      text.textContent = "The update did not work: " + why + (/[.!?]$/.test(why) ? "" : ".");
      button("Close", "dismiss_update");
      break;
    default:
      box.hidden = true;
      return;
  }
  box.hidden = false;
}

function init() {
  window.ParvelaUpdater = {onState: show};
  return bridge.call("get_update_state").then(show, function () {});
}

module.exports = {init: init, show: show};
