"use strict";
// The cards as they will print, edited in place. The renderer marks what can
// be edited (data-bind) and what the page computes (data-derived); edits go
// into the document and the computed cells are refilled at once.
var bridge = require("./bridge");
var dom = require("./dom");
var store = require("./state");
var binds = require("../lib/binds");
var payload = require("../lib/payload");
var derived = require("../lib/derived");
var checks = require("../lib/checks");
var documents = require("../lib/document");
var papers = require("../lib/paper");
var fills = require("./fills");

var current = null;
var picked = null;
var renderSerial = 0;
var staleSection = false;

function learner() {
  var l = store.learnerOrFirst(current);
  if (l) current = l.id;
  return l;
}

function render() {
  var paper = dom.$("paper");
  var l = learner();
  store.fillLearnerSelect(dom.$("prevLearner"), current);
  if (!l) {
    dom.clear(paper).appendChild(dom.el("p", {class: "hint", style: "text-align:center",
      text: "Add learners first: their cards show here."}));
    return Promise.resolve();
  }
  var serial = ++renderSerial;
  staleSection = false;
  return bridge.call("build_output", "card", payload.buildPayload(store.state.doc, [l.id])).then(function (answer) {
    if (serial !== renderSerial) return;
    if (!answer || answer.ok !== true) {
      dom.clear(paper).appendChild(dom.el("p", {class: "hint", style: "text-align:center",
        text: String(answer && answer.message || "The card could not be shown.")}));
      return;
    }
    // The renderer's own markup: it escapes every value it prints.
    paper.innerHTML = answer.html;
    fills.fitFills(paper);
    markRefusedCards();
    if (picked) markPicked();
  }, function (e) {
    if (serial !== renderSerial) return;
    dom.clear(paper).appendChild(dom.el("p", {class: "hint", style: "text-align:center", text: e.message}));
  });
}

// Refills the computed cells of one card from the document.
function refill(card, l) {
  var values = derived.derivedCells(store.state.doc.section, l);
  Array.prototype.forEach.call(card.querySelectorAll("[data-derived]"), function (node) {
    var name = node.getAttribute("data-derived");
    var row = node.closest("tr[data-area]");
    var from = row ? values.rows[row.getAttribute("data-area")] : values.card;
    if (from && Object.prototype.hasOwnProperty.call(from, name)) node.textContent = from[name];
  });
  markRefused(card, l);
}

// Marks on the screen's card the entries that count in nothing (the print
// container is never marked: the teacher is told before printing instead).
function markRefused(card, l) {
  var why = {};
  checks.learnerProblems(store.state.doc.section, l).forEach(function (p) { why[p.bind] = p.reason; });
  Array.prototype.forEach.call(card.querySelectorAll("[data-bind]"), function (node) {
    var bind = node.getAttribute("data-bind");
    if (!/^(grade|days|present):/.test(bind)) return;
    var reason = why[bind];
    node.classList.toggle("is-refused", !!reason);
    if (reason) node.setAttribute("title", "Not counted: " + reason + ".");
    else node.removeAttribute("title");
  });
}

function markRefusedCards() {
  Array.prototype.forEach.call(dom.$("paper").querySelectorAll(".sf9-doc[data-learner]"), function (card) {
    var l = store.learnerById(card.getAttribute("data-learner"));
    if (l) markRefused(card, l);
  });
}

// Entering a grade or attendance cell selects what it holds, so typing
// replaces it. The click that focuses a cell places the caret as the mouse
// comes up: the selection is made again then.
var entered = null;
function selectAll(node) {
  var sel = window.getSelection && window.getSelection();
  if (sel) sel.selectAllChildren(node);
}

function countCell(target) {
  var node = target && target.closest ? target.closest(".sf9-edit[data-bind]") : null;
  return node && /^(grade|days|present):/.test(node.getAttribute("data-bind")) ? node : null;
}

function onFocusIn(e) {
  var node = countCell(e.target);
  entered = node;
  if (node) selectAll(node);
}

function onMouseUp(e) {
  var node = countCell(e.target);
  if (node && node === entered) selectAll(node);
  entered = null;
}

function onInput(e) {
  var node = e.target.closest ? e.target.closest("[data-bind]") : null;
  if (!node) return;
  var card = node.closest(".sf9-doc");
  var l = card ? store.learnerById(card.getAttribute("data-learner")) : null;
  var value = node.getAttribute("data-rich") === "1" ? node.innerHTML : node.textContent;
  var done = binds.applyBind(store.state.doc, l, node.getAttribute("data-bind"), value);
  if (!done.known) return;
  store.markDirty();
  if (done.sectionWide) staleSection = true;
  if (l) refill(card, l);
  if (fills.isFill(node)) fills.fitFill(node);
}

// Plain cells take plain text; Enter moves on instead of breaking the line.
function onKey(e) {
  var node = e.target.closest ? e.target.closest(".sf9-edit") : null;
  if (!node) return;
  if (e.key === "Escape") { node.blur(); return; }
  if (e.key === "Enter" && !(e.shiftKey && node.getAttribute("data-rich") === "1")) {
    e.preventDefault();
    var all = Array.prototype.slice.call(dom.$("paper").querySelectorAll(".sf9-edit"));
    var next = all[all.indexOf(node) + (e.shiftKey ? -1 : 1)];
    if (next) next.focus();
  }
}

function onPaste(e) {
  var node = e.target.closest ? e.target.closest(".sf9-edit") : null;
  if (!node || node.getAttribute("data-rich") === "1") return;
  e.preventDefault();
  var t = (e.clipboardData || window.clipboardData).getData("text/plain").replace(/\s+/g, " ");
  document.execCommand("insertText", false, t);
}

function onFocusOut() {
  // A school or class detail shows on every card and on the other tabs.
  if (staleSection) render();
}

// Formatting: a click on a part of the card picks it for the toolbar.
function onClick(e) {
  var part = e.target.closest ? e.target.closest("[data-part]") : null;
  if (!part || !dom.$("paper").contains(part)) return;
  picked = part.getAttribute("data-part");
  markPicked();
}

function markPicked() {
  var paper = dom.$("paper");
  Array.prototype.forEach.call(paper.querySelectorAll(".is-picked"), function (n) { n.classList.remove("is-picked"); });
  Array.prototype.forEach.call(paper.querySelectorAll("[data-part]"), function (n) {
    if (n.getAttribute("data-part") === picked) n.classList.add("is-picked");
  });
  var s = store.state.doc.section;
  var style = partStyle(false) || {};
  dom.$("fmtPart").textContent = picked ? "Part: " + partCaption(paper.querySelector('[data-part="' + cssText(picked) + '"]')) :
    "Click a heading or a table to format it.";
  dom.$("fmtSize").value = style.size || "";
  dom.$("fmtBold").setAttribute("aria-pressed", style.bold ? "true" : "false");
  dom.$("fmtItalic").setAttribute("aria-pressed", style.italic ? "true" : "false");
  dom.$("fmtHide").checked = !!(s.print.hide && s.print.hide[picked]);
}

function cssText(v) {
  return String(v).replace(/["\\]/g, "\\$&");
}

// The text as it shows: blocks apart, not run together.
function shownText(node) {
  return node.innerText || node.textContent || "";
}

function squeeze(text, most) {
  var t = String(text || "").replace(/\s+/g, " ").trim();
  return t.length > most ? t.slice(0, most - 1) + "\u2026" : t;
}

// The head texts above a body cell's column, top row first ("Quarter", "2"),
// counting the head's column and row spans.
function columnHead(cell) {
  var table = cell.closest("table");
  var row = cell.parentNode;
  if (!table || !table.tHead || !row || row.parentNode === table.tHead) return "";
  var col = 0;
  for (var c = row.firstElementChild; c && c !== cell; c = c.nextElementSibling) col += c.colSpan || 1;
  var taken = [], texts = [];
  Array.prototype.forEach.call(table.tHead.rows, function (tr, r) {
    taken[r] = taken[r] || [];
    var x = 0;
    Array.prototype.forEach.call(tr.cells, function (th) {
      while (taken[r][x]) x++;
      var span = th.colSpan || 1, down = th.rowSpan || 1;
      for (var dy = 0; dy < down; dy++) {
        taken[r + dy] = taken[r + dy] || [];
        for (var dx = 0; dx < span; dx++) taken[r + dy][x + dx] = true;
      }
      var text = squeeze(shownText(th), 30);
      if (col >= x && col < x + span && text && texts.indexOf(text) < 0) texts.push(text);
      x += span;
    });
  });
  return texts.join(" ");
}

// A part of the card named by the card's own words: a column by its head, a
// heading or a section by its first caption.
function partCaption(node) {
  if (!node) return "this part of the card";
  if (node.tagName === "TD") {
    var head = columnHead(node);
    if (head) return "\u201c" + head + "\u201d column";
    var first = node.parentNode && node.parentNode.firstElementChild;
    var label = first && first !== node ? squeeze(shownText(first), 40) : "";
    if (label) return "\u201c" + label + "\u201d row";
  }
  // A line to fill or a typed text: named by the label before it.
  var before = node.previousElementSibling;
  var editable = node.classList.contains("sf9-edit") || !squeeze(shownText(node), 40);
  if (editable && before && squeeze(shownText(before), 40)) return "\u201c" + squeeze(shownText(before), 40) + "\u201d line";
  var caption = node.querySelector && !node.classList.contains("sf9-edit") ?
    node.querySelector("h1, h2, h3, h4, caption, th, b, strong") : null;
  var text = squeeze(shownText(caption || node), 40);
  return text ? "\u201c" + text + "\u201d" : "this part of the card";
}

function partStyle(create) {
  var s = store.state.doc.section;
  if (!picked) return null;
  if (create) return documents.child(documents.child(s.style, "parts"), picked);
  var parts = s.style.parts;
  return documents.isMap(parts) && documents.isMap(parts[picked]) ? parts[picked] : null;
}

function format(change) {
  if (!picked) { dom.status("Click a part of the card first."); return; }
  change();
  store.markDirty();
  render();
}

// Dragging on the card: a seal moves (its place in millimetres), a cell's
// right edge sets the column widths of its table (in percent), its bottom
// edge the height of its row (in millimetres). Nothing is added to the
// card's markup: the edges are the stylesheet's own handles.
var EDGE_PX = 5;

function round(x, step) {
  return Number((Math.round(x / step) * step).toFixed(2));
}

function mmOf(style, name, fallback) {
  var m = new RegExp("(?:^|;)\\s*" + name + "\\s*:\\s*(-?[\\d.]+)mm").exec(style || "");
  return m ? Number(m[1]) : fallback;
}

function dragSeal(e, img) {
  var name = img.getAttribute("data-seal");
  var right = img.classList.contains("sf9-seal-r");
  var style = img.getAttribute("style");
  var x0 = mmOf(style, right ? "right" : "left", 4), y0 = mmOf(style, "top", 0), w = mmOf(style, "width", 22);
  var pos = {x: x0, y: y0, w: w};
  return {
    move: function (dx, dy) {
      pos.x = round(x0 + (right ? -dx : dx) * papers.MM_PER_PX, 0.5);
      pos.y = round(y0 + dy * papers.MM_PER_PX, 0.5);
      img.style[right ? "right" : "left"] = pos.x + "mm";
      img.style.top = pos.y + "mm";
    },
    end: function () {
      var school = store.state.doc.section.school;
      documents.child(school, "logo_pos")[name] = {x: pos.x, y: pos.y, w: pos.w};
      return true;
    },
  };
}

function tableStyle(table) {
  return documents.child(documents.child(store.state.doc.section.style, "table"), table);
}

function dragColumn(cell, address) {
  var table = cell.closest("table");
  var count = table.querySelectorAll("colgroup col").length;
  var row = Array.prototype.filter.call(table.rows, function (r) { return r.cells.length === count; })[0];
  if (!row || address.col >= count - 1) return null;
  var total = table.getBoundingClientRect().width;
  var widths = Array.prototype.map.call(row.cells, function (c) { return c.getBoundingClientRect().width / total * 100; });
  var cols = table.querySelectorAll("colgroup col");
  var i = address.col, a = widths[i], b = widths[i + 1];
  document.body.classList.add("is-dragging-col");
  return {
    move: function (dx) {
      var d = Math.max(-a + 2, Math.min(b - 2, dx / total * 100));
      widths[i] = a + d;
      widths[i + 1] = b - d;
      cols[i].style.width = widths[i] + "%";
      cols[i + 1].style.width = widths[i + 1] + "%";
    },
    end: function () {
      tableStyle(address.table).cols = widths.map(function (w) { return round(w, 0.1); });
      return true;
    },
  };
}

function dragRow(cell, address) {
  var tr = cell.closest("tr") || cell;
  var h0 = tr.getBoundingClientRect().height * papers.MM_PER_PX;
  var h = h0;
  document.body.classList.add("is-dragging-row");
  return {
    move: function (dx, dy) {
      h = Math.max(3, round(h0 + dy * papers.MM_PER_PX, 0.5));
      tr.style.height = h + "mm";
    },
    end: function () {
      documents.child(tableStyle(address.table), "rows")[address.row] = h;
      return true;
    },
  };
}

function cellAddress(node) {
  var parts = String(node.getAttribute("data-cell")).split(":");
  if (parts.length < 3) return null;
  return {table: parts[0], row: parts.slice(1, -1).join(":"), col: Number(parts[parts.length - 1])};
}

function onMouseDown(e) {
  if (e.button !== 0) return;
  var drag = null;
  var seal = e.target.closest ? e.target.closest(".sf9-seal") : null;
  var cell = e.target.closest ? e.target.closest("[data-cell]") : null;
  if (seal) drag = dragSeal(e, seal);
  else if (cell && !cell.classList.contains("is-off")) {
    var r = cell.getBoundingClientRect(), address = cellAddress(cell);
    if (!address) return;
    if (e.clientX > r.right - EDGE_PX && address.table !== "cmt") drag = dragColumn(cell, address);
    else if (e.clientY > r.bottom - EDGE_PX) drag = dragRow(cell, address);
  }
  if (!drag) return;
  e.preventDefault();
  var x0 = e.clientX, y0 = e.clientY, moved = false;
  function move(ev) {
    moved = true;
    drag.move(ev.clientX - x0, ev.clientY - y0);
  }
  function up() {
    document.removeEventListener("mousemove", move);
    document.removeEventListener("mouseup", up);
    document.body.classList.remove("is-dragging-col", "is-dragging-row");
    if (moved && drag.end()) {
      store.markDirty();
      render();
    }
  }
  document.addEventListener("mousemove", move);
  document.addEventListener("mouseup", up);
}

function step(by) {
  var list = store.state.doc.learners, i = list.indexOf(learner()), j = i + by;
  if (list[j]) { current = list[j].id; render(); }
}

function init() {
  var paper = dom.$("paper");
  paper.addEventListener("mousedown", onMouseDown);
  paper.addEventListener("input", onInput);
  paper.addEventListener("keydown", onKey);
  paper.addEventListener("paste", onPaste);
  paper.addEventListener("focusout", onFocusOut);
  paper.addEventListener("click", onClick);
  paper.addEventListener("focusin", onFocusIn);
  paper.addEventListener("mouseup", onMouseUp);
  dom.$("prevLearner").addEventListener("change", function () { current = dom.$("prevLearner").value; render(); });
  dom.$("prevPrev").addEventListener("click", function () { step(-1); });
  dom.$("prevNext").addEventListener("click", function () { step(1); });
  dom.$("fmtSize").addEventListener("change", function () {
    var v = Number(dom.$("fmtSize").value);
    format(function () { var st = partStyle(true); if (v > 0) st.size = v; else delete st.size; });
  });
  dom.$("fmtBold").addEventListener("click", function () {
    format(function () { var st = partStyle(true); st.bold = !st.bold; });
  });
  dom.$("fmtItalic").addEventListener("click", function () {
    format(function () { var st = partStyle(true); st.italic = !st.italic; });
  });
  dom.$("fmtHide").addEventListener("change", function () {
    var on = dom.$("fmtHide").checked;
    format(function () {
      var hide = documents.child(store.state.doc.section.print, "hide");
      if (on) hide[picked] = true; else delete hide[picked];
    });
  });
}

module.exports = {init: init, render: render, show: function (id) { current = id; return render(); }, step: step,
                  current: function () { return current; }, pick: function (id) { current = id; }};
