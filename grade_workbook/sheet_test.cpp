/*
 * Checks Sheet::xml by exact string comparison. Small sheets are compared in full, and the other
 * cases compare only the sheetData slice, covering cell kinds, text escaping and length limits,
 * row heights, replacement, spans and name cutting. Each test builds its own Styles, so format
 * indexes start fresh and the s attributes can be predicted: the first styled cell gets 1, and
 * unstyled cells keep 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "grade_workbook/sheet.h"

namespace sf9::grade_workbook {
namespace {

// The fixed start and end of every worksheet part, so a test needs to spell out only the middle.
constexpr const char* HEAD =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
constexpr const char* TAIL = R"(<pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/></worksheet>)";

std::string sheet_data(const std::string& xml) {
  const auto begin = xml.find("<sheetData>");
  const auto end = xml.find("</sheetData>");
  // 12 is the length of "</sheetData>", so the slice keeps both tags. Both tags must be present,
  // or find returns npos.
  return xml.substr(begin, end + 12 - begin);
}

// With no cells the maxima stay 0, giving A1:A1. Nothing is selected or frozen, and no widths are
// set, so those parts are left out.
TEST(WorkbookSheet, EmptySheet) {
  Styles styles;
  Sheet ws("Empty", styles);
  EXPECT_EQ(ws.xml(), std::string(HEAD) +
                          R"(<dimension ref="A1:A1"/><sheetViews><sheetView workbookViewId="0"></sheetView></sheetViews>)"
                          R"(<sheetFormatPr defaultRowHeight="15"/><sheetData></sheetData>)" +
                          TAIL);
}

// Traced: the bold span registers index 1 on A1 to C1 and is merged as A1:C1. The bordered put
// registers index 2 at B3. The largest row 2 and column 2 give A1:C3. Row 1's height of 30 is
// dropped because that row has no cells.
TEST(WorkbookSheet, EveryPieceInItsPlace) {
  Styles styles;
  Sheet ws("Full", styles, true);
  ws.span(0, 0, 0, 2, CellValue::string("Title"), {.bold = true});
  ws.put(2, 1, CellValue::integer(90), {.b = ALL});
  ws.widths = {5, 8.5};
  ws.heights = {{0, 22}, {1, 30}};
  ws.freeze = std::pair{5, 2};
  EXPECT_EQ(ws.xml(),
            std::string(HEAD) +
                R"(<dimension ref="A1:C3"/><sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
                R"(<pane xSplit="2" ySplit="5" topLeftCell="C6" activePane="bottomRight" state="frozen"/></sheetView></sheetViews>)"
                R"(<sheetFormatPr defaultRowHeight="15"/>)"
                R"(<cols><col min="1" max="1" width="5" customWidth="1"/><col min="2" max="2" width="8.5" customWidth="1"/></cols>)"
                R"(<sheetData><row r="1" ht="22" customHeight="1"><c r="A1" s="1" t="inlineStr"><is><t xml:space="preserve">Title</t></is></c>)"
                R"(<c r="B1" s="1"/><c r="C1" s="1"/></row>)"
                R"(<row r="3"><c r="B3" s="2"><v>90</v></c></row></sheetData>)"
                R"(<mergeCells count="1"><mergeCell ref="A1:C1"/></mergeCells>)" +
                TAIL);
}

// Both None and an empty text self-close. Two spaces are not empty and stay, with xml:space
// preserving them. The text "90" stays a text, while the real 90.0 keeps its ".0". The quote, the
// ampersand and the less-than sign are written as entity references.
TEST(WorkbookSheet, CellKinds) {
  Styles styles;
  Sheet ws("Kinds", styles);
  ws.put(0, 0, CellValue::none());
  ws.put(0, 1, CellValue::string(""));
  ws.put(0, 2, CellValue::string("  "));
  ws.put(0, 3, CellValue::integer(0));
  ws.put(0, 4, CellValue::real(89.5));
  ws.put(0, 5, CellValue::boolean(true));
  ws.put(0, 6, CellValue::string("90"));
  ws.put(0, 7, CellValue::real(0.00001));
  ws.put(0, 8, CellValue::string("a<b & \"c\""));
  ws.put(0, 9, CellValue::real(90.0));
  EXPECT_EQ(sheet_data(ws.xml()),
            R"(<sheetData><row r="1"><c r="A1" s="0"/><c r="B1" s="0"/>)"
            R"(<c r="C1" s="0" t="inlineStr"><is><t xml:space="preserve">  </t></is></c>)"
            R"(<c r="D1" s="0"><v>0</v></c><c r="E1" s="0"><v>89.5</v></c>)"
            R"(<c r="F1" s="0" t="inlineStr"><is><t xml:space="preserve">True</t></is></c>)"
            R"(<c r="G1" s="0" t="inlineStr"><is><t xml:space="preserve">90</t></is></c>)"
            R"(<c r="H1" s="0"><v>1e-05</v></c>)"
            R"(<c r="I1" s="0" t="inlineStr"><is><t xml:space="preserve">a&lt;b &amp; &quot;c&quot;</t></is></c>)"
            R"(<c r="J1" s="0"><v>90.0</v></c></row></sheetData>)");
}

// A cell holds at most 32,767 characters (UTF-16 units, as spreadsheet
// programs count them): a longer text is cut to fit, never inside a pair and
// counted after what XML cannot carry is dropped. A text that looks like the
// format's own escape of a character ("_x0041_" stands for "A") is written
// with its underscore escaped, so the cell shows what was typed.
TEST(WorkbookSheet, TextKeepsWithinTheFormat) {
  // Exactly the cell limit of 32,767 characters, so any unit added to it must be cut.
  const std::string a(32767, 'a');
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units
  // Each case pairs a label, shown when the case fails, with the text put and the text expected
  // inside the t element.
  const struct {
    const char* what;
    std::string text;
    std::string written;
  } cases[] = {
      {"an escape", "_x0041_", "_x005F_x0041_"},
      {"an escape of lower-case digits", "Cruz _x004a_ Ana", "Cruz _x005F_x004a_ Ana"},
      {"no escape: an upper-case X", "_X0041_", "_X0041_"},
      {"the escape of an underscore", "_x005F_", "_x005F_x005F_"},
      {"two in a row", "_x0041__x0042_", "_x005F_x0041__x005F_x0042_"},
      {"doubled underscores", "__x0041__", "__x005F_x0041__"},
      {"no escape: five digits", "_x00411_", "_x00411_"},
      {"no escape: not hexadecimal", "_x00G1_", "_x00G1_"},
      {"no escape: cut short", "_x004", "_x004"},
      {"the longest text", a, a},
      {"a longer text", a + "bcd", a},
      {"a pair that would not fit", a.substr(1) + emoji, a.substr(1)},
      {"a pair that fits", a.substr(2) + emoji, a.substr(2) + emoji},
      {"what XML cannot carry does not count", a + "\x01", a},
      {"a reference counts as its character", std::string(32767, '&') + "&",
       [] {
         std::string out;
         for (int i = 0; i < 32767; ++i) out += "&amp;";
         return out;
       }()},
  };
  // A fresh Styles and Sheet for each case keep every text alone at A1 with format 0.
  for (const auto& c : cases) {
    Styles styles;
    Sheet ws("Text", styles);
    ws.put(0, 0, CellValue::string(c.text));
    EXPECT_EQ(sheet_data(ws.xml()), R"(<sheetData><row r="1"><c r="A1" s="0" t="inlineStr"><is><t xml:space="preserve">)" +
                                        c.written + "</t></is></c></row></sheetData>")
        << c.what;
  }
}

// The heights for rows 0 and 5 name rows with no cells, so no row element is written for them. Row
// 1 holds the cell but has no height set.
TEST(WorkbookSheet, HeightOfARowWithoutCellsWritesNothing) {
  Styles styles;
  Sheet ws("Heights", styles);
  ws.put(1, 0, CellValue::string("x"));
  ws.heights[0] = 22;
  ws.heights[5] = 45;
  EXPECT_EQ(sheet_data(ws.xml()),
            R"(<sheetData><row r="2"><c r="A2" s="0" t="inlineStr"><is><t xml:space="preserve">x</t></is></c></row></sheetData>)");
}

// Replacing (9, 7) with None keeps it in the extent, which gives A1:H10. The cell at (1, 1) keeps
// only the last put's value and style, and style_at maps the stored index back to its CellStyle.
TEST(WorkbookSheet, LaterPutReplacesAndExtentsOnlyGrow) {
  Styles styles;
  Sheet ws("Twice", styles);
  ws.put(9, 7, CellValue::string("far"));
  ws.put(1, 1, CellValue::string("first"), {.bold = true});
  ws.put(1, 1, CellValue::integer(2), {.b = ALL});
  ws.put(9, 7, CellValue::none());
  EXPECT_EQ(ws.max_r(), 9);
  EXPECT_EQ(ws.max_c(), 7);
  ASSERT_NE(ws.find(1, 1), nullptr);
  EXPECT_EQ(ws.find(1, 1)->value, CellValue::integer(2));
  EXPECT_EQ(styles.style_at(ws.find(1, 1)->style), CellStyle{.b = ALL});
  EXPECT_NE(ws.xml().find(R"(<dimension ref="A1:H10"/>)"), std::string::npos);
}

// The 1-by-1 span stores its value but adds no merge, so only the row span and the 2-by-2 block
// appear in merges. Every covered cell shares the top left cell's format index.
TEST(WorkbookSheet, SpanStylesEveryCellAndMergesRanges) {
  Styles styles;
  Sheet ws("Span", styles);
  ws.span(2, 0, 2, 7, CellValue::string("x"), {.b = ALL});
  ws.span(1, 1, 1, 1, CellValue::string("one"), {.b = ALL});
  ws.span(4, 0, 5, 1, CellValue::string("block"), {.b = ALL});
  EXPECT_EQ(ws.merges(), (std::vector<std::string>{"A3:H3", "A5:B6"}));
  EXPECT_EQ(ws.find(2, 0)->value, CellValue::string("x"));
  for (int c = 1; c <= 7; ++c) {
    ASSERT_NE(ws.find(2, c), nullptr) << c;
    EXPECT_EQ(ws.find(2, c)->value, CellValue::string("")) << c;
    EXPECT_EQ(ws.find(2, c)->style, ws.find(2, 0)->style) << c;
  }
  EXPECT_EQ(ws.find(1, 1)->value, CellValue::string("one"));
  EXPECT_EQ(ws.find(5, 1)->value, CellValue::string(""));
}

TEST(WorkbookSheet, NameIsCutTo31Characters) {
  Styles styles;
  // The expected name is the first 31 characters, including the trailing space.
  EXPECT_EQ(Sheet("A name that is far longer than thirty-one", styles).name(), "A name that is far longer than ");
  // Characters, not bytes.
  const std::string dashes = "\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014"
                             "\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014";
  // There are 32 dashes of three UTF-8 bytes each, so the kept name is 31 characters or 93 bytes.
  EXPECT_EQ(Sheet(dashes, styles).name(), dashes.substr(0, 31 * 3));
}

}  // namespace
}  // namespace sf9::grade_workbook
