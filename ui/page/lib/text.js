"use strict";
// Text as the cards keep it, and text put into the page's sentences.
//
// The renderer reads some fields as rich text (names, LRN, age, sex, track,
// grade level, section, comments, the transfer fill-ins, the masthead lines):
// a value holding "<" is read as HTML, one without "<" is printed as it
// stands, references and all. A card edit stores such a field as HTML; a
// text typed into a plain box or read from a register is plain text, and is
// stored so that it prints exactly as typed.

// Plain text as a rich field stores it. Without "<" it already prints as
// typed (and stays byte for byte what earlier versions stored); with "<" it
// becomes escaped text inside a span, so no part of it reads as a tag.
function plainToRich(value) {
  var text = value === null || value === undefined ? "" : String(value);
  if (text.indexOf("<") < 0) return text;
  return "<span>" + text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") + "</span>";
}

// A card's rich edit (the HTML of the edited element) as a rich field stores
// it. HTML without a tag still holds its references ("&amp;", "&nbsp;"),
// which the renderer prints as they stand unless the value holds a tag: such
// a value goes inside a span.
function editToRich(html) {
  var text = html === null || html === undefined ? "" : String(html);
  return text.indexOf("<") < 0 && text.indexOf("&") >= 0 ? "<span>" + text + "</span>" : text;
}

var NAMED = {amp: "&", lt: "<", gt: ">", quot: "\"", apos: "'", nbsp: "\u00a0"};

function decodeReferences(text) {
  return text.replace(/&(#[xX][0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);/g, function (whole, ref) {
    if (ref.charAt(0) !== "#") return Object.prototype.hasOwnProperty.call(NAMED, ref) ? NAMED[ref] : whole;
    var code = /^#[xX]/.test(ref) ? parseInt(ref.slice(2), 16) : parseInt(ref.slice(1), 10);
    if (!(code > 0 && code <= 0x10ffff) || (code >= 0xd800 && code <= 0xdfff)) return "\ufffd";
    return String.fromCodePoint(code);
  });
}

// The text a rich field prints, for a plain box or a sentence: the value
// itself when it holds no "<", else its text without tags, references read.
function richToPlain(value) {
  var text = value === null || value === undefined ? "" : String(value);
  if (text.indexOf("<") < 0) return text;
  return decodeReferences(text.replace(/<!--[\s\S]*?(-->|$)|<[A-Za-z\/!?][^>]*(>|$)/g, ""));
}

// A value quoted in a sentence, set apart for the text direction: a
// right-to-left mark inside a name turns only that name, never the rest of
// its line. (First-strong isolate and its pop; the value's own isolate
// marks could end the isolation early, and are left out.)
function isolate(value) {
  var text = value === null || value === undefined ? "" : String(value);
  return "\u2068" + text.replace(/[\u2066-\u2069]/g, "") + "\u2069";
}

// A count as a sentence writes it: 10000 as "10,000".
function grouped(n) {
  return String(n).replace(/\B(?=(\d{3})+$)/g, ",");
}

// The first `few` of `items` other than `self` (one of them), and how many
// others there are beyond those: what a sentence names of a long list, found
// without walking the list.
function fewOthers(items, self, few) {
  var shown = items.slice(0, few + 1).filter(function (x) { return x !== self; }).slice(0, few);
  return {shown: shown, more: items.length - 1 - shown.length};
}

module.exports = {plainToRich: plainToRich, editToRich: editToRich, richToPlain: richToPlain, isolate: isolate,
                  grouped: grouped, fewOthers: fewOthers};
