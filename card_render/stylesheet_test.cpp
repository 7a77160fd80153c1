/*
 * Checks the print stylesheet PRINT_CSS as plain text. It must open with a font-face rule whose
 * Base64 data decodes to a well-formed WOFF2 file, byte for byte the packaged font, and the font's
 * licence must sit in the output directory. The rules after the face must keep a fixed order of
 * medium and selector, some must carry exact declarations, and no page-box rule may appear. The
 * rule tests cut the text at the end of FACE_END and hand the rest to parse_rules, numbering rules
 * from 2 because the font-face rule is rule 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "card_render/card_render.h"

namespace sf9::card_render {
namespace {

// Decodes Base64 by collecting 6 bits per character and emitting a byte whenever 8 or more are
// held. One 4-character group gives 6, 12 (emit, 4 left), 10 (emit, 2 left) and 8 (emit, 0 left)
// bits, so 3 bytes. The first '=' ends decoding, so padding yields nothing.
std::string decode_base64(std::string_view text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char ch : text) {
    if (ch == '=') break;
    const auto v = alphabet.find(ch);
    // A character outside the alphabet fails the test but is still folded in, with find's npos cut
    // to its low bits, so decoding carries on.
    EXPECT_NE(v, std::string::npos) << "not Base64: " << ch;
    // Bits pushed off the top of the 32-bit accumulator are lost, but the byte read next only uses
    // bits still held in the low end.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // Text that does not fill a whole byte leaves its last few bits unused.
  return out;
}

// Reads four bytes from `at` as a big-endian 32-bit number. Going through uint8_t keeps a negative
// char from sign-extending into the higher bytes. The caller must make sure at + 3 is inside `b`.
std::uint32_t be32(const std::string& b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// The exact text before the Base64 data. A change of spacing or quoting in the stylesheet fails
// the test, as does a different family name.
constexpr std::string_view FACE_START =
    "@font-face { font-family: 'Parvela Blackletter'; src: url(data:font/woff2;base64,";
// The exact text after the data. It closes the face rule, including its newline, so the rules that
// follow start right after it.
constexpr std::string_view FACE_END =
    ") format('woff2'); font-weight: 400; font-style: normal; font-display: block; }\n";

TEST(Stylesheet, BeginsWithTheEmbeddedBlackletterFace) {
  ASSERT_TRUE(PRINT_CSS.starts_with(FACE_START));
  const std::size_t end = PRINT_CSS.find(FACE_END);
  ASSERT_NE(end, std::string::npos);
  // The data lies between the two fixed texts, so its length is the position of FACE_END minus the
  // length of FACE_START.
  const std::string_view b64 = std::string_view(PRINT_CSS).substr(FACE_START.size(), end - FACE_START.size());
  // 11824 characters with no padding decode to 11824 / 4 * 3 = 8868 bytes, the size checked next.
  EXPECT_EQ(b64.size(), 11824u);

  const std::string woff2 = decode_base64(b64);
  ASSERT_EQ(woff2.size(), 8868u);
  EXPECT_EQ(woff2.substr(0, 4), "wOF2");
  // Bytes 4 to 7 of a WOFF2 header give the flavour of the wrapped font.
  EXPECT_EQ(be32(woff2, 4), 0x00010000u) << "flavour: TrueType outlines";
  // Bytes 8 to 11 give the total file length, which must equal the decoded size.
  EXPECT_EQ(be32(woff2, 8), 8868u) << "length field";
  // Bytes 12 and 13 give the number of tables as a big-endian 16-bit value.
  EXPECT_EQ((std::uint8_t(woff2[12]) << 8) | std::uint8_t(woff2[13]), 15) << "number of tables";

  // The embedded bytes are exactly the pinned package's file.
  std::ifstream in(std::string(SF9_SOURCE_DIR) +
                       "/node_modules/@fontsource/pirata-one/files/pirata-one-latin-400-normal.woff2",
                   std::ios::binary);
  // The font file is read from the source directory named by SF9_SOURCE_DIR, so a missing package
  // fails here, not as a byte mismatch.
  ASSERT_TRUE(in);
  std::ostringstream file;
  file << in.rdbuf();
  EXPECT_EQ(woff2, file.str());
}

TEST(Stylesheet, FontLicenceShipsBesideTheLibraries) {
  // The licence must stand in the directory named by SF9_OUT_DIR; a missing file fails the
  // assertion.
  std::ifstream in(std::string(SF9_OUT_DIR) + "/pirata-one-LICENSE.txt");
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  // Only checks that the licence's title line appears somewhere in the text.
  EXPECT_NE(text.str().find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
}

// One parsed rule: its medium ("all", "screen" or "print"), the selector, and the declarations
// without the surrounding braces.
struct ParsedRule {
  std::string media;
  std::string selector;
  std::string declarations;
};

// Reads the rules after the font-face rule: "sel { decls }" lines, inside
// "@media screen {" / "@media print {" blocks or outside any.
std::vector<ParsedRule> parse_rules(std::string_view css) {
  std::vector<ParsedRule> rules;
  // Rules outside any media block count as "all", and "all" also marks that no block is open.
  std::string media = "all";
  std::istringstream lines{std::string(css)};
  std::string line;
  while (std::getline(lines, line)) {
    // Only these two exact lines open a block; any other at-rule line is read as a rule and
    // reported as malformed.
    if (line == "@media screen {" || line == "@media print {") {
      EXPECT_EQ(media, "all") << "nested media block";
      // Keeps the word between "@media " and " {": "@media screen {" has 15 characters, so
      // substr(7, 6) gives "screen"; "@media print {" gives substr(7, 5), "print".
      media = line.substr(7, line.size() - 9);
      continue;
    }
    if (line == "}") {
      EXPECT_NE(media, "all") << "stray closing brace";
      media = "all";
      continue;
    }
    if (media != "all") {
      // Rules inside a block must be indented by two spaces; those are removed before splitting.
      EXPECT_TRUE(line.starts_with("  ")) << line;
      line.erase(0, 2);
    }
    const auto open = line.find(" { ");
    EXPECT_NE(open, std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" }")) << line;
    // A malformed line is reported above and then skipped, so the lines after it are still parsed
    // and checked.
    if (open == std::string::npos || !line.ends_with(" }")) continue;
    // Drops the 3 characters of " { " and the 2 of " }". For "a { b; }", with size 8 and the brace
    // at 1, substr(4, 2) gives "b;".
    rules.push_back({media, line.substr(0, open), line.substr(open + 3, line.size() - open - 5)});
  }
  // A block opened but never closed by a lone "}" line fails here.
  EXPECT_EQ(media, "all") << "unclosed media block";
  return rules;
}

// Every rule's medium and selector in the order the stylesheet must keep:
// a later rule of equal specificity overrides an earlier one.
const std::vector<std::pair<std::string, std::string>> EXPECTED_ORDER = {
      {"all", R"(:root)"},
      {"all", R"(body[data-paper="letter"])"},
      {"all", R"(body[data-paper="folio"])"},
      {"all", R"(body[data-paper="legal"])"},
      {"all", R"(body[data-paper="half-letter"])"},
      {"all", R"(body[data-paper="half-a4"])"},
      {"all", R"(body[data-fit="half"]:not([data-scope="side"]):not([data-scope="stack"]) .sf9-page)"},
      {"all", R"(body[data-scope="1"] .sf9-page--two)"},
      {"all", R"(body[data-scope="2"] .sf9-page--one)"},
      {"all", R"(body[data-scope="side"] .sf9-doc, body[data-scope="stack"] .sf9-doc)"},
      {"all", R"(body[data-scope="side"] .sf9-page, body[data-scope="stack"] .sf9-page)"},
      {"all", R"(body[data-scope="side"] .sf9-page--one, body[data-scope="stack"] .sf9-page--one)"},
      {"all", R"(body[data-scope="side"] .sf9-page--two, body[data-scope="stack"] .sf9-page--two)"},
      {"all", R"(.sf9-doc)"},
      {"all", R"(.sf9-page)"},
      {"all", R"(.sf9-head)"},
      {"all", R"(.sf9-seal)"},
      {"all", R"(.sf9-seal-l)"},
      {"all", R"(.sf9-seal-r)"},
      {"all", R"(:root)"},
      {"all", R"(.sf9-rep)"},
      {"all", R"(.sf9-deped)"},
      {"all", R"(.sf9-line)"},
      {"all", R"(.sf9-ids .sf9-fill)"},
      {"all", R"(.sf9-org)"},
      {"all", R"(.sf9-org.sf9-address)"},
      {"all", R"(.sf9-title)"},
      {"all", R"(.sf9-sy)"},
      {"all", R"(.sf9-ids)"},
      {"all", R"(.sf9-idline)"},
      {"all", R"(.sf9-idline > span)"},
      {"all", R"(.sf9-fill)"},
      {"all", R"(.sf9-fill.w-name)"},
      {"all", R"(.sf9-fill.w-small)"},
      {"all", R"(.sf9-fill.w-mid)"},
      {"all", R"(.sf9-letter)"},
      {"all", R"(.sf9-letter p)"},
      {"all", R"(.sf9-letter p.no-indent)"},
      {"all", R"(.sf9-sec)"},
      {"all", R"(.sf9-grades)"},
      {"all", R"(.sf9-grades th, .sf9-grades td)"},
      {"all", R"(.sf9-grades thead th)"},
      {"all", R"(.sf9-grades .col-area)"},
      {"all", R"(.sf9-grades .col-term)"},
      {"all", R"(.sf9-grades .col-final)"},
      {"all", R"(.sf9-grades .col-remark)"},
      {"all", R"(.sf9-grades tbody td:not(:first-child))"},
      {"all", R"(.sf9-grades .is-component td:first-child)"},
      {"all", R"(.sf9-grades .row-average td:first-child)"},
      {"all", R"(.sf9-grades .col-units)"},
      {"all", R"(.sf9-grades .col-type)"},
      {"all", R"(.sf9-grades .row-group td)"},
      {"all", R"(.sf9-grades .is-sub td:first-child)"},
      {"all", R"(.sf9-grades--shs_type tbody td:nth-child(2))"},
      {"all", R"(.sf9-grades td.is-off)"},
      {"all", R"(.sf9-doc.no-lines .sf9-grades td.is-off)"},
      {"all", R"(.sf9-heads)"},
      {"all", R"(.sf9-heads > div)"},
      {"all", R"(.sf9-heads .sf9-headname)"},
      {"all", R"(.sf9-heads .line)"},
      {"all", R"(.sf9-doc.no-lines .sf9-heads .line)"},
      {"all", R"(.sf9-desc)"},
      {"all", R"(.sf9-desc th, .sf9-desc td)"},
      {"all", R"(.sf9-desc th)"},
      {"all", R"(.sf9-att)"},
      {"all", R"(.sf9-att th, .sf9-att td)"},
      {"all", R"(.sf9-att th:first-child, .sf9-att td:first-child)"},
      {"all", R"(.sf9-att thead th)"},
      {"all", R"(.sf9-cmt)"},
      {"all", R"(.sf9-cmt-row)"},
      {"all", R"(.sf9-cmt-row:last-child)"},
      {"all", R"(.sf9-cmt-row > b)"},  // the label only, not bold text inside a comment
      {"all", R"(.sf9-cmt-text)"},
      {"all", R"(.sf9-sign)"},
      {"all", R"(.sf9-signrow)"},
      {"all", R"(.sf9-signrow b)"},
      {"all", R"(.sf9-signrow .sf9-fill)"},
      {"all", R"(.sf9-transfer)"},
      {"all", R"(.sf9-transfer p)"},
      {"all", R"(.sf9-approve)"},
      {"all", R"(.sf9-approve div)"},
      {"all", R"(.sf9-approve .line)"},
      {"all", R"(.sf9-doc [data-hidden="1"])"},
      {"screen", R"(.sf9-doc [data-hidden="1"])"},
      {"all", R"(.sf9-doc.no-lines th, .sf9-doc.no-lines td, .sf9-doc.no-lines .sf9-fill, .sf9-doc.no-lines .sf9-cmt, .sf9-doc.no-lines .sf9-cmt-row, .sf9-doc.no-lines .sf9-approve .line)"},
      {"screen", R"(.sf9-doc.no-lines th, .sf9-doc.no-lines td)"},
      {"screen", R"(.sf9-doc [data-part].is-picked)"},
      {"screen", R"(#preview [data-cell])"},
      {"screen", R"(#preview [data-cell]::after, #preview [data-cell]::before)"},
      {"screen", R"(#preview [data-cell]::after)"},
      {"screen", R"(#preview [data-cell]::before)"},
      {"screen", R"(#preview [data-cell]:hover::after, #preview [data-cell]:hover::before)"},
      {"screen", R"(body.is-dragging-col, body.is-dragging-col *)"},
      {"screen", R"(body.is-dragging-row, body.is-dragging-row *)"},
      {"screen", R"(body.is-dragging-col [data-cell]::before, body.is-dragging-row [data-cell]::after)"},
      {"screen", R"(#preview [data-cell].is-picked)"},
      {"all", R"(.sf9-seal)"},
      {"screen", R"(#preview .sf9-seal)"},
      {"screen", R"(#preview .sf9-seal:hover)"},
      {"all", R"(.sf9-edit)"},
      {"screen", R"(.sf9-edit:hover)"},
      {"screen", R"(.sf9-edit:focus)"},
      {"print", R"(:root)"},
      {"print", R"(html, body)"},
      {"print", R"(.bar, .prev-bar, .status, #editor, .panel, .bs, .statusbar, .modal, .dlg, .act-back, .pvl-card)"},
      {"print", R"(#preview)"},
      {"print", R"(#paper)"},
      {"print", R"(body.printing-set #paper)"},
      {"print", R"(body.printing-set #printAll)"},
      {"print", R"(.sf9-page)"},
      {"print", R"(body[data-fit="half"]:not([data-scope="side"]):not([data-scope="stack"]) .sf9-page)"},
      {"print", R"(body[data-scope="side"] .sf9-page, body[data-scope="stack"] .sf9-page)"},
      {"print", R"(body[data-scope="side"] .sf9-doc, body[data-scope="stack"] .sf9-doc)"},
      {"print", R"(body[data-scope="side"] .sf9-doc:last-child, body[data-scope="stack"] .sf9-doc:last-child)"},
      {"print", R"(.sf9-doc:last-child .sf9-page:last-of-type)"},
      {"print", R"(body[data-scope="1"] .sf9-doc:last-child .sf9-page--one, body[data-scope="2"] .sf9-doc:last-child .sf9-page--two)"},
      {"print", R"(.sf9-grades, .sf9-att, .sf9-cmt)"},
      {"print", R"(.sf9-edit:hover, .sf9-edit:focus)"},
      {"print", R"(.sf9-doc [data-hidden="1"])"},
      {"print", R"(.sf9-doc [data-part].is-picked)"},
      {"print", R"(.sf9-seal)"},
      {"print", R"(*)"},
};

TEST(Stylesheet, RulesStandInTheirOrder) {
  // Parsing starts just past the face rule so the Base64 text is never read as a rule.
  const std::size_t after_face = PRINT_CSS.find(FACE_END) + FACE_END.size();
  const auto rules = parse_rules(std::string_view(PRINT_CSS).substr(after_face));
  // Counts must match first; otherwise the loop below would read past the end of EXPECTED_ORDER.
  ASSERT_EQ(rules.size(), EXPECTED_ORDER.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // Reported numbers count the font-face rule as 1, so index 0 is rule 2.
    EXPECT_EQ(rules[i].media, EXPECTED_ORDER[i].first) << "rule " << i + 2;
    EXPECT_EQ(rules[i].selector, EXPECTED_ORDER[i].second) << "rule " << i + 2;
  }
}

TEST(Stylesheet, DeclarationsAreWrittenAsTheyStand) {
  const std::size_t after_face = PRINT_CSS.find(FACE_END) + FACE_END.size();
  const auto rules = parse_rules(std::string_view(PRINT_CSS).substr(after_face));
  // The count matches EXPECTED_ORDER's length, which keeps every case number below (2 to 123)
  // inside the vector.
  ASSERT_EQ(rules.size(), 122u);
  const struct {
    int number;
    const char* declarations;
  } cases[] = {
      {2, "--paper-w: 210mm; --paper-h: 297mm; --paper-pad-y: 11mm; --paper-pad-x: 12mm;"},
      {8, "zoom: var(--fit-k, 1); min-height: var(--fit-page-h, var(--paper-h));"},
      {21, "--blackletter: 'Parvela Blackletter', 'Blackadder ITC', serif;"},
      {53, "font-weight: bold; font-style: italic; text-align: left !important;"},
      {85, "visibility: visible; opacity: .16;"},
      {111, "width: auto; min-height: 0; margin: 0; padding: var(--paper-pad-y) var(--paper-pad-x); "
            "box-shadow: none; break-after: page; page-break-after: always;"},
      {120, "visibility: hidden !important; opacity: 1 !important;"},
      {123, "-webkit-print-color-adjust: exact; print-color-adjust: exact;"},
  };
  // Rule N sits at index N - 2, as in the order test, and its declarations must match character
  // for character, spacing included.
  for (const auto& c : cases) EXPECT_EQ(rules[c.number - 2].declarations, c.declarations) << "rule " << c.number;
}

// The search covers the whole text, the embedded face included; Base64 contains no '@', so the
// font data cannot give a false match.
TEST(Stylesheet, DeclaresNoPageBox) {
  // The page writes its own page-box rule for the paper the teacher chose.
  EXPECT_EQ(PRINT_CSS.find("@page"), std::string::npos);
}

}  // namespace
}  // namespace sf9::card_render
