/*
 * Checks the style table through its public calls: the part a new table writes, the cell-format
 * index sid returns, how many fonts, fills, borders and formats each call adds, and the XML
 * written for them. Each test starts from a fresh table and asserts indexes in call order, since
 * each registry numbers keys by first use.
 */
#include <gtest/gtest.h>

#include "grade_workbook/styles.h"

namespace sf9::grade_workbook {
namespace {

// The complete styles part of a table holding only the presets, compared whole so that any extra
// or reordered entry fails.
constexpr const char* FRESH_STYLES =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="10"/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";

TEST(WorkbookStyles, FreshTableHoldsThePresets) {
  Styles styles;
  EXPECT_EQ(styles.xml(), FRESH_STYLES);
}

TEST(WorkbookStyles, DefaultStyleIsFormatZeroAndAddsNothing) {
  Styles styles;
  EXPECT_EQ(styles.sid(CellStyle{}), 0);
  // An empty fill equals the default field value, so this is the same style and reuses format 0.
  EXPECT_EQ(styles.sid(CellStyle{.fill = ""}), 0);
  EXPECT_EQ(styles.xml(), FRESH_STYLES);
}

TEST(WorkbookStyles, BorderOnlyStyleAddsABorderAndAFormat) {
  Styles styles;
  // Only the border is new: the style reuses font 0 and fill 0, adds border 1, and so gets format
  // 1.
  EXPECT_EQ(styles.sid(CellStyle{.b = ALL}), 1);
  EXPECT_EQ(styles.font_count(), 1u);
  EXPECT_EQ(styles.fill_count(), 2u);
  EXPECT_EQ(styles.border_count(), 2u);
  EXPECT_EQ(styles.format_count(), 2u);
  EXPECT_NE(styles.xml().find(R"(<border><left style="thin"><color rgb="FF000000"/></left><right style="thin"><color rgb="FF000000"/></right><top style="thin"><color rgb="FF000000"/></top><bottom style="thin"><color rgb="FF000000"/></bottom><diagonal/></border>)"),
            std::string::npos);
}

TEST(WorkbookStyles, EqualStylesShareOneFormat) {
  Styles styles;
  const int first = styles.sid(CellStyle{.bold = true, .b = ALL, .fill = GREY_HEAD});
  const std::string after_first = styles.xml();
  EXPECT_EQ(styles.sid(CellStyle{.bold = true, .b = ALL, .fill = GREY_HEAD}), first);
  // The second call is found among known styles, so the written XML does not change.
  EXPECT_EQ(styles.xml(), after_first);
}

TEST(WorkbookStyles, IndexesFollowFirstUse) {
  Styles styles;
  // Grey fill first: fill 2, new font 1; then blue: fill 3, same font as the preset.
  EXPECT_EQ(styles.sid(CellStyle{.bold = true, .fill = GREY_HEAD}), 1);
  EXPECT_EQ(styles.sid(CellStyle{.fill = BLUE_DERIVED}), 2);
  // Size 14 bold differs from bold font 1 only by size, so it becomes font 2, with fill 0, giving
  // format 3.
  EXPECT_EQ(styles.sid(CellStyle{.sz = 14, .bold = true, .h = "left"}), 3);
  const std::string xml = styles.xml();
  EXPECT_NE(xml.find(R"(<fills count="4"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFF2F2F2"/><bgColor indexed="64"/></patternFill></fill><fill><patternFill patternType="solid"><fgColor rgb="FFEEF3FB"/><bgColor indexed="64"/></patternFill></fill></fills>)"),
            std::string::npos);
  EXPECT_NE(xml.find(R"(<fonts count="3"><font><sz val="10"/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font><font><sz val="10"/><b/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font><font><sz val="14"/><b/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font></fonts>)"),
            std::string::npos);
  // Format 1 from the first call: font 1 (bold), fill 2 (grey), border 0.
  EXPECT_NE(xml.find(R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"),
            std::string::npos);
  EXPECT_NE(xml.find(R"(<xf numFmtId="0" fontId="2" fillId="0" borderId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"),
            std::string::npos);
}

TEST(WorkbookStyles, ItalicWrapAndRotation) {
  Styles styles;
  // Italic adds font 1, which the next call reuses; the two formats differ only in the alignment
  // written.
  EXPECT_EQ(styles.sid(CellStyle{.italic = true, .wrap = true, .rot = 0}), 1);
  EXPECT_EQ(styles.sid(CellStyle{.italic = true, .wrap = true}), 2);  // no rotation differs from 0
  // Rotation alone reuses font 0 and fill 0 but is a new format key, so it gets format 3.
  EXPECT_EQ(styles.sid(CellStyle{.rot = 90}), 3);
  const std::string xml = styles.xml();
  EXPECT_NE(xml.find(R"(<font><sz val="10"/><i/><color)"), std::string::npos);
  EXPECT_NE(xml.find(R"(<alignment horizontal="center" vertical="center" wrapText="1" textRotation="0"/>)"), std::string::npos);
  EXPECT_NE(xml.find(R"(<alignment horizontal="center" vertical="center" wrapText="1"/>)"), std::string::npos);
  EXPECT_NE(xml.find(R"(<alignment horizontal="center" vertical="center" textRotation="90"/>)"), std::string::npos);
  EXPECT_EQ(styles.style_at(3).rot, 90);
  // Format 0 maps back to the default style seeded by the constructor, though sid never appended
  // it.
  EXPECT_EQ(styles.style_at(0), CellStyle{});
}

TEST(WorkbookStyles, PartialBorderWritesUndrawnSidesEmpty) {
  Styles styles;
  // Designated initializers leave right and top empty, so those sides are written as empty
  // elements.
  styles.sid(CellStyle{.b = BorderSet{.left = THIN, .bottom = THIN}});
  EXPECT_NE(styles.xml().find(R"(<border><left style="thin"><color rgb="FF000000"/></left><right/><top/><bottom style="thin"><color rgb="FF000000"/></bottom><diagonal/></border>)"),
            std::string::npos);
}

}  // namespace
}  // namespace sf9::grade_workbook
