"use strict";
// Small DOM helpers. Everything from outside the page (files, registers,
// the file system, the network) enters through text nodes, never as markup.

function el(tag, props, children) {
  var node = document.createElement(tag);
  props = props || {};
  Object.keys(props).forEach(function (k) {
    var v = props[k];
    if (v === undefined || v === null || v === false) return;
    if (k === "text") node.textContent = String(v);
    else if (k === "class") node.className = v;
    else if (k === "on") Object.keys(v).forEach(function (ev) { node.addEventListener(ev, v[ev]); });
    else if (k === "dataset") Object.keys(v).forEach(function (d) { node.dataset[d] = v[d]; });
    else if (k in node && k !== "list" && k !== "form") node[k] = v;
    else node.setAttribute(k, v === true ? "" : String(v));
  });
  (children || []).forEach(function (c) {
    if (c === null || c === undefined || c === false) return;
    node.appendChild(typeof c === "string" ? document.createTextNode(c) : c);
  });
  return node;
}

function $(id) {
  return document.getElementById(id);
}

function clear(node) {
  while (node.firstChild) node.removeChild(node.firstChild);
  return node;
}

var statusTimer = null;
// One line at the foot of the window; `kind` is "bad", "good" or nothing.
function status(text, kind) {
  var node = $("status");
  node.textContent = text || "";
  node.className = "status" + (kind ? " " + kind : "");
  clearTimeout(statusTimer);
  if (kind !== "bad" && text) statusTimer = setTimeout(function () { node.textContent = ""; }, 8000);
}

var openDialog = null;

// A modal question. `actions` are {label, value, primary}; Escape or a click
// beside the dialog answers null. Tab stays inside the dialog while it is open.
function dialog(title, body, actions) {
  if (openDialog) openDialog.finish(null);
  var modal = $("modal");
  var before = document.activeElement;
  $("dlgTitle").textContent = title;
  var bodyNode = clear($("dlgBody"));
  (Array.isArray(body) ? body : [body]).forEach(function (b) {
    if (b) bodyNode.appendChild(typeof b === "string" ? el("p", {text: b}) : b);
  });
  var actionsNode = clear($("dlgActions"));
  return new Promise(function (resolve) {
    function finish(value) {
      if (openDialog !== state) return;
      openDialog = null;
      modal.hidden = true;
      document.removeEventListener("keydown", onKey, true);
      if (before && before.focus && document.contains(before)) before.focus();
      resolve(value);
    }
    function onKey(e) {
      if (e.key === "Escape") { e.preventDefault(); e.stopPropagation(); finish(null); }
      else if (e.key === "Enter" && /^(INPUT|SELECT)$/.test(e.target.tagName)) {
        // Enter in a field answers with the dialog's main button.
        var main = actionsNode.querySelector(".primary");
        if (main) { e.preventDefault(); main.click(); }
      }
      else if (e.key === "Tab") {
        var items = modal.querySelectorAll("button, input, select, textarea, a[href]");
        items = Array.prototype.filter.call(items, function (n) { return !n.disabled && n.offsetParent !== null; });
        if (!items.length) return;
        var first = items[0], last = items[items.length - 1];
        if (e.shiftKey && document.activeElement === first) { e.preventDefault(); last.focus(); }
        else if (!e.shiftKey && document.activeElement === last) { e.preventDefault(); first.focus(); }
      }
    }
    var state = {finish: finish};
    openDialog = state;
    actions.forEach(function (a) {
      actionsNode.appendChild(el("button", {type: "button", class: a.primary ? "primary" : "", text: a.label,
        on: {click: function () { finish(typeof a.value === "function" ? a.value() : a.value); }}}));
    });
    modal.onclick = function (e) { if (e.target === modal) finish(null); };
    document.addEventListener("keydown", onKey, true);
    modal.hidden = false;
    var focus = bodyNode.querySelector("input, select, textarea") || actionsNode.querySelector(".primary") ||
                actionsNode.querySelector("button");
    if (focus) focus.focus();
  });
}

function dialogOpen() {
  return openDialog !== null;
}

// A text node-only message dialog.
function tell(title, text) {
  return dialog(title, [text], [{label: "OK", value: true, primary: true}]);
}

function confirmDiscard(what) {
  return dialog("Unsaved changes", ["The open section has changes that are not saved. " + what],
    // Enter keeps the work: losing it takes a deliberate choice.
    [{label: "Discard the changes", value: true}, {label: "Keep working on it", value: false, primary: true}]);
}

module.exports = {el: el, $: $, clear: clear, status: status, dialog: dialog, dialogOpen: dialogOpen, tell: tell,
                  confirmDiscard: confirmDiscard};
