/*
 * Holds the card's stylesheet as an ordered table of rules, each a media kind, a selector and
 * declarations, and turns it into one CSS text. css_rules hands the table out as it stands;
 * make_print_css writes the embedded blackletter @font-face, then every rule in table order,
 * opening an @media block when the media kind changes and closing it at the next change. PRINT_CSS
 * keeps that text, built once during static initialisation. Table order is cascade order: of two
 * rules with equal specificity the later wins, so a screen rule after an all-media rule for the
 * same selector overrides it on screen.
 */
#include "card_render/stylesheet.h"

#include "card_render/blackletter_face.h"
#include "card_render/card_render.h"

namespace sf9::card_render {
namespace {

// Every length the printed card uses is in mm, pt or %, so the printout does
// not depend on the screen's zoom; the paper size and every layout value the
// page computes arrive as custom properties, so nothing here depends on them.
// Each rule carries its position in the stylesheet (the font-face rule is 1).
constexpr CssRule RULES[] = {
    {Media::all, R"(:root)",
     R"(--paper-w: 210mm; --paper-h: 297mm; --paper-pad-y: 11mm; --paper-pad-x: 12mm;)"},  // 2
    {Media::all, R"(body[data-paper="letter"])",
     R"(--paper-w: 215.9mm; --paper-h: 279.4mm;)"},  // 3
    {Media::all, R"(body[data-paper="folio"])",
     R"(--paper-w: 215.9mm; --paper-h: 330.2mm;)"},  // 4
    {Media::all, R"(body[data-paper="legal"])",
     R"(--paper-w: 215.9mm; --paper-h: 355.6mm;)"},  // 5
    {Media::all, R"(body[data-paper="half-letter"])",
     R"(--paper-w: 215.9mm; --paper-h: 279.4mm;)"},  // 6
    {Media::all, R"(body[data-paper="half-a4"])",
     R"(--paper-w: 210mm; --paper-h: 297mm;)"},  // 7
    {Media::all, R"(body[data-fit="half"]:not([data-scope="side"]):not([data-scope="stack"]) .sf9-page)",
     R"(zoom: var(--fit-k, 1); min-height: var(--fit-page-h, var(--paper-h));)"},  // 8
    {Media::all, R"(body[data-scope="1"] .sf9-page--two)",
     R"(display: none;)"},  // 9
    {Media::all, R"(body[data-scope="2"] .sf9-page--one)",
     R"(display: none;)"},  // 10
    {Media::all, R"(body[data-scope="side"] .sf9-doc, body[data-scope="stack"] .sf9-doc)",
     R"(position: relative; width: var(--sheet-w); height: var(--sheet-h); margin: 0 auto 18px; background: #fff; box-shadow: 0 6px 24px rgba(0,0,0,.45); overflow: hidden;)"},  // 11
    {Media::all, R"(body[data-scope="side"] .sf9-page, body[data-scope="stack"] .sf9-page)",
     R"(position: absolute; margin: 0; width: var(--paper-w); height: var(--paper-h); min-height: 0; transform: scale(var(--twoup-k)); transform-origin: top left; box-shadow: none;)"},  // 12
    {Media::all, R"(body[data-scope="side"] .sf9-page--one, body[data-scope="stack"] .sf9-page--one)",
     R"(left: var(--twoup-x1); top: var(--twoup-y1);)"},  // 13
    {Media::all, R"(body[data-scope="side"] .sf9-page--two, body[data-scope="stack"] .sf9-page--two)",
     R"(left: var(--twoup-x2); top: var(--twoup-y2);)"},  // 14
    {Media::all, R"(.sf9-doc)",
     R"(color: #000;)"},  // 15
    {Media::all, R"(.sf9-page)",
     R"(width: var(--paper-w); min-height: var(--paper-h); margin: 0 auto 18px; padding: var(--paper-pad-y) var(--paper-pad-x); background: #fff; color: #000; font-family: "Times New Roman", Times, serif; font-size: 11pt; line-height: 1.28; box-shadow: 0 6px 24px rgba(0,0,0,.45); position: relative;)"},  // 16
    {Media::all, R"(.sf9-head)",
     R"(position: relative; text-align: center; min-height: 26mm;)"},  // 17
    {Media::all, R"(.sf9-seal)",
     R"(position: absolute; top: 0; width: 22mm; height: 22mm; object-fit: contain;)"},  // 18
    {Media::all, R"(.sf9-seal-l)",
     R"(left: 4mm;)"},  // 19
    {Media::all, R"(.sf9-seal-r)",
     R"(right: 4mm;)"},  // 20
    {Media::all, R"(:root)",
     R"(--blackletter: 'Parvela Blackletter', 'Blackadder ITC', serif;)"},  // 21
    {Media::all, R"(.sf9-rep)",
     R"(font-family: var(--blackletter); font-size: 12pt;)"},  // 22
    {Media::all, R"(.sf9-deped)",
     R"(font-family: var(--blackletter); font-size: 21pt; line-height: 1.15; margin: 1mm 0;)"},  // 23
    {Media::all, R"(.sf9-line)",
     R"(display: inline-block; min-width: 4mm;)"},  // 24
    {Media::all, R"(.sf9-ids .sf9-fill)",
     R"(font-weight: 700;)"},  // 25
    {Media::all, R"(.sf9-org)",
     R"(font-size: 10pt; font-weight: bold; letter-spacing: .01em;)"},  // 26
    {Media::all, R"(.sf9-org.sf9-address)",
     R"(font-size: 9pt; font-weight: normal; letter-spacing: 0;)"},  // 27
    {Media::all, R"(.sf9-title)",
     R"(font-size: 13pt; font-weight: bold; margin-top: 4mm; text-align: center;)"},  // 28
    {Media::all, R"(.sf9-sy)",
     R"(font-size: 11.5pt; margin-bottom: 4mm; text-align: center;)"},  // 29
    {Media::all, R"(.sf9-ids)",
     R"(margin: 3mm 0 4mm;)"},  // 30
    {Media::all, R"(.sf9-idline)",
     R"(display: flex; gap: 4mm; align-items: flex-end; margin-bottom: 1.6mm;)"},  // 31
    {Media::all, R"(.sf9-idline > span)",
     R"(white-space: nowrap;)"},  // 32
    {Media::all, R"(.sf9-fill)",
     R"(border-bottom: 1px solid #000; min-height: 4.6mm; padding: 0 1.5mm; flex: 1 1 auto; min-width: 12mm;)"},  // 33
    {Media::all, R"(.sf9-fill.w-name)",
     R"(flex: 0 1 78mm;)"},  // 34
    {Media::all, R"(.sf9-fill.w-small)",
     R"(flex: 0 1 18mm;)"},  // 35
    {Media::all, R"(.sf9-fill.w-mid)",
     R"(flex: 0 1 28mm;)"},  // 36
    {Media::all, R"(.sf9-letter)",
     R"(margin: 3mm 0 4mm; text-align: justify;)"},  // 37
    {Media::all, R"(.sf9-letter p)",
     R"(margin: 0 0 1.5mm; text-indent: 10mm;)"},  // 38
    {Media::all, R"(.sf9-letter p.no-indent)",
     R"(text-indent: 0;)"},  // 39
    {Media::all, R"(.sf9-sec)",
     R"(text-align: center; font-weight: bold; font-size: 11.5pt; margin: 3mm 0 2mm;)"},  // 40
    {Media::all, R"(.sf9-grades)",
     R"(width: 100%; border-collapse: collapse;)"},  // 41
    {Media::all, R"(.sf9-grades th, .sf9-grades td)",
     R"(border: 1px solid #000; padding: 0.9mm 2mm; font-size: 10.5pt;)"},  // 42
    {Media::all, R"(.sf9-grades thead th)",
     R"(text-align: center; font-weight: bold;)"},  // 43
    {Media::all, R"(.sf9-grades .col-area)",
     R"(width: 44%; text-align: left;)"},  // 44
    {Media::all, R"(.sf9-grades .col-term)",
     R"(width: 8%; text-align: center;)"},  // 45
    {Media::all, R"(.sf9-grades .col-final)",
     R"(width: 12%; text-align: center;)"},  // 46
    {Media::all, R"(.sf9-grades .col-remark)",
     R"(width: 20%; text-align: center;)"},  // 47
    {Media::all, R"(.sf9-grades tbody td:not(:first-child))",
     R"(text-align: center;)"},  // 48
    {Media::all, R"(.sf9-grades .is-component td:first-child)",
     R"(padding-left: 7mm; font-style: italic;)"},  // 49
    {Media::all, R"(.sf9-grades .row-average td:first-child)",
     R"(text-align: right; font-style: italic; font-weight: bold;)"},  // 50
    {Media::all, R"(.sf9-grades .col-units)",
     R"(text-align: center;)"},  // 51
    {Media::all, R"(.sf9-grades .col-type)",
     R"(text-align: left;)"},  // 52
    {Media::all, R"(.sf9-grades .row-group td)",
     R"(font-weight: bold; font-style: italic; text-align: left !important;)"},  // 53
    {Media::all, R"(.sf9-grades .is-sub td:first-child)",
     R"(padding-left: 7mm; font-style: italic;)"},  // 54
    {Media::all, R"(.sf9-grades--shs_type tbody td:nth-child(2))",
     R"(text-align: left;)"},  // 55
    {Media::all, R"(.sf9-grades td.is-off)",
     R"(background: #a5a5a5;)"},  // 56
    {Media::all, R"(.sf9-doc.no-lines .sf9-grades td.is-off)",
     R"(background: transparent;)"},  // 57
    {Media::all, R"(.sf9-heads)",
     R"(display: flex; justify-content: space-between; margin: 5mm 0 3mm;)"},  // 58
    {Media::all, R"(.sf9-heads > div)",
     R"(width: 62mm; text-align: center;)"},  // 59
    {Media::all, R"(.sf9-heads .sf9-headname)",
     R"(min-height: 4.6mm; font-weight: bold; font-size: 10pt;)"},  // 60
    {Media::all, R"(.sf9-heads .line)",
     R"(border-top: 1px solid #000; padding-top: 0.8mm; font-size: 10pt;)"},  // 61
    {Media::all, R"(.sf9-doc.no-lines .sf9-heads .line)",
     R"(border-color: transparent;)"},  // 62
    {Media::all, R"(.sf9-desc)",
     R"(width: 100%; border-collapse: collapse; margin-top: 1mm;)"},  // 63
    {Media::all, R"(.sf9-desc th, .sf9-desc td)",
     R"(text-align: center; padding: 0.7mm 2mm; font-size: 10.5pt;)"},  // 64
    {Media::all, R"(.sf9-desc th)",
     R"(font-weight: bold;)"},  // 65
    {Media::all, R"(.sf9-att)",
     R"(width: 100%; border-collapse: collapse;)"},  // 66
    {Media::all, R"(.sf9-att th, .sf9-att td)",
     R"(border: 1px solid #000; padding: 1mm; font-size: 10pt; text-align: center;)"},  // 67
    {Media::all, R"(.sf9-att th:first-child, .sf9-att td:first-child)",
     R"(text-align: left; width: 26mm; font-weight: bold;)"},  // 68
    {Media::all, R"(.sf9-att thead th)",
     R"(font-weight: bold;)"},  // 69
    {Media::all, R"(.sf9-cmt)",
     R"(border: 1px solid #000;)"},  // 70
    {Media::all, R"(.sf9-cmt-row)",
     R"(border-bottom: 1px solid #000; padding: 1.2mm 2mm; min-height: 13mm;)"},  // 71
    {Media::all, R"(.sf9-cmt-row:last-child)",
     R"(border-bottom: 0;)"},  // 72
    // Only the row's own "Term" label: a bold word the teacher typed inside
    // the comment text must stay inline, not break onto its own line.
    {Media::all, R"(.sf9-cmt-row > b)",
     R"(display: block; font-size: 10pt;)"},  // 73
    {Media::all, R"(.sf9-cmt-text)",
     R"(min-height: 8mm; font-size: 10.5pt;)"},  // 74
    {Media::all, R"(.sf9-sign)",
     R"(margin: 2mm 0 0;)"},  // 75
    {Media::all, R"(.sf9-signrow)",
     R"(display: flex; align-items: flex-end; gap: 4mm; margin-bottom: 3.2mm;)"},  // 76
    {Media::all, R"(.sf9-signrow b)",
     R"(flex: 0 0 22mm; text-align: right; font-size: 10.5pt;)"},  // 77
    {Media::all, R"(.sf9-signrow .sf9-fill)",
     R"(flex: 1 1 auto;)"},  // 78
    {Media::all, R"(.sf9-transfer)",
     R"(font-size: 10.5pt;)"},  // 79
    {Media::all, R"(.sf9-transfer p)",
     R"(margin: 0 0 2mm;)"},  // 80
    {Media::all, R"(.sf9-approve)",
     R"(display: flex; justify-content: space-between; margin-top: 9mm;)"},  // 81
    {Media::all, R"(.sf9-approve div)",
     R"(text-align: center; width: 62mm;)"},  // 82
    {Media::all, R"(.sf9-approve .line)",
     R"(border-top: 1px solid #000; padding-top: 0.8mm; font-size: 10pt;)"},  // 83
    {Media::all, R"(.sf9-doc [data-hidden="1"])",
     R"(visibility: hidden;)"},  // 84
    {Media::screen, R"(.sf9-doc [data-hidden="1"])",
     R"(visibility: visible; opacity: .16;)"},  // 85
    {Media::all, R"(.sf9-doc.no-lines th, .sf9-doc.no-lines td, .sf9-doc.no-lines .sf9-fill, .sf9-doc.no-lines .sf9-cmt, .sf9-doc.no-lines .sf9-cmt-row, .sf9-doc.no-lines .sf9-approve .line)",
     R"(border-color: transparent;)"},  // 86
    {Media::screen, R"(.sf9-doc.no-lines th, .sf9-doc.no-lines td)",
     R"(border-color: rgba(0,0,0,.12);)"},  // 87
    {Media::screen, R"(.sf9-doc [data-part].is-picked)",
     R"(outline: 2px dashed #d4a72c; outline-offset: 1px;)"},  // 88
    {Media::screen, R"(#preview [data-cell])",
     R"(position: relative;)"},  // 89
    {Media::screen, R"(#preview [data-cell]::after, #preview [data-cell]::before)",
     R"(content: ''; position: absolute; z-index: 4; opacity: 0;)"},  // 90
    {Media::screen, R"(#preview [data-cell]::after)",
     R"(top: 0; right: -4px; width: 9px; height: 100%; cursor: col-resize; background: var(--accent);)"},  // 91
    {Media::screen, R"(#preview [data-cell]::before)",
     R"(left: 0; bottom: -4px; height: 9px; width: 100%; cursor: row-resize; background: var(--accent);)"},  // 92
    {Media::screen, R"(#preview [data-cell]:hover::after, #preview [data-cell]:hover::before)",
     R"(opacity: .55;)"},  // 93
    {Media::screen, R"(body.is-dragging-col, body.is-dragging-col *)",
     R"(cursor: col-resize !important;)"},  // 94
    {Media::screen, R"(body.is-dragging-row, body.is-dragging-row *)",
     R"(cursor: row-resize !important;)"},  // 95
    {Media::screen, R"(body.is-dragging-col [data-cell]::before, body.is-dragging-row [data-cell]::after)",
     R"(display: none;)"},  // 96
    {Media::screen, R"(#preview [data-cell].is-picked)",
     R"(outline: 2px dashed #d4a72c; outline-offset: -2px;)"},  // 97
    {Media::all, R"(.sf9-seal)",
     R"(user-select: none; -webkit-user-drag: none;)"},  // 98
    {Media::screen, R"(#preview .sf9-seal)",
     R"(cursor: move;)"},  // 99
    {Media::screen, R"(#preview .sf9-seal:hover)",
     R"(outline: 2px dashed #60a5fa; outline-offset: 2px;)"},  // 100
    {Media::all, R"(.sf9-edit)",
     R"(outline: none;)"},  // 101
    {Media::screen, R"(.sf9-edit:hover)",
     R"(background: #fff6d5; box-shadow: 0 0 0 1px #e5c76b; border-radius: 2px;)"},  // 102
    {Media::screen, R"(.sf9-edit:focus)",
     R"(background: #fff2bd; box-shadow: 0 0 0 2px #d4a72c; border-radius: 2px;)"},  // 103
    {Media::print, R"(:root)",
     R"(color-scheme: light !important;)"},  // 104
    {Media::print, R"(html, body)",
     R"(background: #fff !important; color: #000 !important;)"},  // 105
    {Media::print, R"(.bar, .prev-bar, .status, #editor, .panel, .bs, .statusbar, .modal, .dlg, .act-back, .pvl-card)",
     R"(display: none !important;)"},  // 106
    {Media::print, R"(#preview)",
     R"(background: #fff !important;)"},  // 107
    {Media::print, R"(#paper)",
     R"(padding: 0 !important;)"},  // 108
    {Media::print, R"(body.printing-set #paper)",
     R"(display: none !important;)"},  // 109
    {Media::print, R"(body.printing-set #printAll)",
     R"(display: block !important; padding: 0 !important;)"},  // 110
    {Media::print, R"(.sf9-page)",
     R"(width: auto; min-height: 0; margin: 0; padding: var(--paper-pad-y) var(--paper-pad-x); box-shadow: none; break-after: page; page-break-after: always;)"},  // 111
    {Media::print, R"(body[data-fit="half"]:not([data-scope="side"]):not([data-scope="stack"]) .sf9-page)",
     R"(min-height: 0;)"},  // 112
    {Media::print, R"(body[data-scope="side"] .sf9-page, body[data-scope="stack"] .sf9-page)",
     R"(width: var(--paper-w); min-height: 0; padding: var(--paper-pad-y) var(--paper-pad-x); break-after: auto; page-break-after: auto;)"},  // 113
    {Media::print, R"(body[data-scope="side"] .sf9-doc, body[data-scope="stack"] .sf9-doc)",
     R"(box-shadow: none; break-after: page; page-break-after: always;)"},  // 114
    {Media::print, R"(body[data-scope="side"] .sf9-doc:last-child, body[data-scope="stack"] .sf9-doc:last-child)",
     R"(break-after: auto; page-break-after: auto;)"},  // 115
    {Media::print, R"(.sf9-doc:last-child .sf9-page:last-of-type)",
     R"(break-after: auto; page-break-after: auto;)"},  // 116
    {Media::print, R"(body[data-scope="1"] .sf9-doc:last-child .sf9-page--one, body[data-scope="2"] .sf9-doc:last-child .sf9-page--two)",
     R"(break-after: auto; page-break-after: auto;)"},  // 117
    {Media::print, R"(.sf9-grades, .sf9-att, .sf9-cmt)",
     R"(break-inside: avoid; page-break-inside: avoid;)"},  // 118
    {Media::print, R"(.sf9-edit:hover, .sf9-edit:focus)",
     R"(background: none !important; box-shadow: none !important;)"},  // 119
    {Media::print, R"(.sf9-doc [data-hidden="1"])",
     R"(visibility: hidden !important; opacity: 1 !important;)"},  // 120
    {Media::print, R"(.sf9-doc [data-part].is-picked)",
     R"(outline: none !important;)"},  // 121
    {Media::print, R"(.sf9-seal)",
     R"(outline: none !important;)"},  // 122
    {Media::print, R"(*)",
     R"(-webkit-print-color-adjust: exact; print-color-adjust: exact;)"},  // 123
};

// Gives the at-rule prelude for a media kind; make_print_css appends " {" after it and indents the
// rules inside.
std::string_view media_query(Media media) {
  // Screen and print each map to one fixed prelude, so all rules of one kind share the same query
  // text wherever their blocks fall.
  switch (media) {
    case Media::screen: return "@media screen";
    case Media::print: return "@media print";
    // Media::all has no prelude, since its rules are written at top level; make_print_css checks
    // for Media::all before calling, so the empty view below is never written.
    case Media::all: break;
  }
  return {};
}

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and lists the rules
// in the same order make_print_css writes them.
std::span<const CssRule> css_rules() { return RULES; }

// Builds a single @font-face carrying the whole woff2 file inline as a base64 data URL, so the
// face is available wherever PRINT_CSS is used without fetching a file.
std::string blackletter_font_face() {
  // The family name is the first one listed in the --blackletter custom property, so .sf9-rep and
  // .sf9-deped use this face, and the browser falls back to the other listed families if it fails
  // to load.
  std::string out = "@font-face { font-family: 'Parvela Blackletter'; src: url(data:font/woff2;base64,";
  out += BLACKLETTER_WOFF2_BASE64;
  // font-display: block keeps text in this face hidden briefly until the font is ready instead of
  // drawing it in a fallback face and swapping; weight 400 and normal style are the only variant
  // declared.
  out += ") format('woff2'); font-weight: 400; font-style: normal; font-display: block; }\n";
  return out;
}

// Writes the rules as one flat stylesheet: consecutive rules of one non-all media kind share a
// block, all-media rules sit at top level. Trace of the table's tail: rule 84 (all) is bare, 85
// (screen) opens @media screen, 86 (all) closes it, 87 reopens it, 88 to 97 share that block until
// 98 closes it, and 104 to 123 form a single print block.
std::string make_print_css() {
  // The font face is written first and outside any @media block, ahead of every rule.
  std::string out = blackletter_font_face();
  // Starting at Media::all means no block is open before the first rule, so an all-media first
  // rule is written with no wrapper and nothing needs closing.
  Media open = Media::all;  // the media block we are inside, if any
  // Rules are written strictly in table order and never regrouped by media. Example: 84 hides
  // data-hidden elements, 85 makes them faint on screen, and 120 hides them again in print with
  // !important; regrouping could put 85 before 84 and leave them hidden on screen.
  for (const CssRule& rule : RULES) {
    // A change of media kind is the only point where blocks open or close; runs of the same kind
    // pass straight to the rule text.
    if (rule.media != open) {
      // Closing before opening keeps blocks from nesting: a screen rule followed directly by a
      // print rule yields a closing brace, then @media print {.
      if (open != Media::all) out += "}\n";
      // A switch back to Media::all opens nothing, and the rule lands at top level.
      if (rule.media != Media::all) {
        out += media_query(rule.media);
        out += " {\n";
      }
      // open is updated even when no block was opened, so the following all-media rule closes
      // nothing.
      open = rule.media;
    }
    // The two-space indent marks rules inside a block; CSS ignores it, so it only shapes the text.
    if (open != Media::all) out += "  ";
    // Each rule becomes one line, selector { declarations }, with both parts copied verbatim, so a
    // malformed entry reaches the output unchanged.
    out += rule.selector;
    out += " { ";
    out += rule.declarations;
    out += " }\n";
  }
  // The table ends with print rules, so this closes the final @media print block; without it the
  // braces would not balance.
  if (open != Media::all) out += "}\n";
  return out;
}

// Built once during dynamic initialisation; its order relative to statics of other translation
// units is unspecified, so their initialisers must not read it.
const std::string PRINT_CSS = make_print_css();

}  // namespace sf9::card_render
