// The package of a small export, byte for byte: the parts' texts, their order
// and every ZIP header field, rebuilt here independently with zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "grade_workbook/grade_workbook.h"
#include "grade_workbook/package.h"
#include "test_support.h"

namespace sf9::grade_workbook {
namespace {

using testing::J;
using testing::le;
using testing::unzip;

// One learner with one area, one grading period and one month, so the export holds one period
// sheet named Term 1, then Final, then Attendance. The LRN has a leading zero and the term grade
// 89.5 is fractional, so both text and number cells appear.
const char* const TINY_PAYLOAD = R"({
  "section": {"school": {"name": "Narra NHS", "adviser": "Ana Cruz"},
              "class": {"grade": "7", "section": "Narra", "school_year": "2024-2025"},
              "months": ["Jun"], "periods": ["1"]},
  "learners": [{"name": "Dela Cruz, Juan", "lrn": "012345678901", "sex": "M",
                "rows": [{"key": "math", "label": "Math", "terms": [89.5], "final": 90.0}],
                "ga": 90, "ga_remark": "Passed",
                "attendance": {"days": [20], "present": [19], "totals": {"days": 20, "present": 19, "absent": 1}}}]})";

// Three worksheet overrides sit between the workbook override and the styles override, matching
// the three sheets of TINY_PAYLOAD.
const std::string CONTENT_TYPES =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet3.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)";

// The package's single relationship, rId1, from the root to the workbook part.
const std::string PACKAGE_RELS =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// Sheet order is period sheet, Final, Attendance; each sheet's sheetId and r:id carry its position
// from 1.
const std::string WORKBOOK =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets>)"
    R"(<sheet name="Term 1" sheetId="1" r:id="rId1"/>)"
    R"(<sheet name="Final" sheetId="2" r:id="rId2"/>)"
    R"(<sheet name="Attendance" sheetId="3" r:id="rId3"/></sheets></workbook>)";

// Worksheets take rId1 to rId3 in sheet order, and styles takes the next id, rId4.
const std::string WORKBOOK_RELS =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet3.xml"/>)"
    R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

// The style table the export writes: five fonts, four fills, two borders and fourteen cell
// formats. The sheets below refer to these formats by position through s; a cell with no s uses
// format 0.
const std::string STYLES =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="5">)"
    R"(<font><sz val="10"/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font>)"
    R"(<font><sz val="14"/><b/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font>)"
    R"(<font><sz val="11"/><b/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font>)"
    R"(<font><sz val="10"/><b/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font>)"
    R"(<font><sz val="9"/><i/><color rgb="FF000000"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="4">)"
    R"(<fill><patternFill patternType="none"/></fill>)"
    R"(<fill><patternFill patternType="gray125"/></fill>)"
    R"(<fill><patternFill patternType="solid"><fgColor rgb="FFF2F2F2"/><bgColor indexed="64"/></patternFill></fill>)"
    R"(<fill><patternFill patternType="solid"><fgColor rgb="FFEEF3FB"/><bgColor indexed="64"/></patternFill></fill></fills>)"
    R"(<borders count="2">)"
    R"(<border><left/><right/><top/><bottom/><diagonal/></border>)"
    R"(<border><left style="thin"><color rgb="FF000000"/></left><right style="thin"><color rgb="FF000000"/></right><top style="thin"><color rgb="FF000000"/></top><bottom style="thin"><color rgb="FF000000"/></bottom><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1">)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="14">)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="2" fillId="0" borderId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="3" fillId="2" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center" wrapText="1"/></xf>)"
    R"(<xf numFmtId="0" fontId="3" fillId="2" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="3" fillId="2" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="3" fillId="3" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="4" fillId="0" borderId="0" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="3" fillId="2" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="right" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="0" fillId="2" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="0" fillId="3" borderId="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";

// Expected period sheet. Dimension A1:E6 covers four identity columns plus the one area column,
// and rows 1 to 6. tabSelected appears only because this is the first sheet. The pane keeps rows 1
// to 5 and columns A and B, so scrolling starts at C6. Row 4 is absent because nothing is written
// to it. The heading spans A to E because last_col is the area count plus 3, and the merged-away
// cells are still written with the anchor's style. E6 has no derived fill because the learner's
// row is not marked derived.
const std::string TERM_SHEET =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<dimension ref="A1:E6"/>)"
    R"(<sheetViews>)"
    R"(<sheetView tabSelected="1" workbookViewId="0"><pane xSplit="2" ySplit="5" topLeftCell="C6" activePane="bottomRight" state="frozen"/></sheetView></sheetViews>)"
    R"(<sheetFormatPr defaultRowHeight="15"/>)"
    R"(<cols><col min="1" max="1" width="5" customWidth="1"/><col min="2" max="2" width="34" customWidth="1"/><col min="3" max="3" width="15" customWidth="1"/><col min="4" max="4" width="6" customWidth="1"/><col min="5" max="5" width="11" customWidth="1"/></cols>)"
    R"(<sheetData>)"
    R"(<row r="1" ht="22" customHeight="1">)"
    R"(<c r="A1" s="1" t="inlineStr"><is><t xml:space="preserve">SF9 grades — Term 1</t></is></c><c r="B1" s="1"/><c r="C1" s="1"/><c r="D1" s="1"/><c r="E1" s="1"/></row>)"
    R"(<row r="2">)"
    R"(<c r="A2" s="2" t="inlineStr"><is><t xml:space="preserve">Narra NHS</t></is></c><c r="B2" s="2"/><c r="C2" s="2"/><c r="D2" s="2"/><c r="E2" s="2"/></row>)"
    R"(<row r="3">)"
    R"(<c r="A3" s="3" t="inlineStr"><is><t xml:space="preserve">Grade 7 Narra  ·  School Year 2024-2025  ·  Adviser: Ana Cruz</t></is></c><c r="B3" s="3"/><c r="C3" s="3"/><c r="D3" s="3"/><c r="E3" s="3"/></row>)"
    R"(<row r="5" ht="45" customHeight="1">)"
    R"(<c r="A5" s="4" t="inlineStr"><is><t xml:space="preserve">No.</t></is></c><c r="B5" s="5" t="inlineStr"><is><t xml:space="preserve">Learner</t></is></c><c r="C5" s="4" t="inlineStr"><is><t xml:space="preserve">LRN</t></is></c><c r="D5" s="4" t="inlineStr"><is><t xml:space="preserve">Sex</t></is></c><c r="E5" s="4" t="inlineStr"><is><t xml:space="preserve">Math</t></is></c></row>)"
    R"(<row r="6">)"
    R"(<c r="A6" s="6"><v>1</v></c><c r="B6" s="7" t="inlineStr"><is><t xml:space="preserve">Dela Cruz, Juan</t></is></c><c r="C6" s="6" t="inlineStr"><is><t xml:space="preserve">012345678901</t></is></c><c r="D6" s="6" t="inlineStr"><is><t xml:space="preserve">M</t></is></c><c r="E6" s="6"><v>89.5</v></c></row>)"
    R"(</sheetData>)"
    R"(<mergeCells count="3"><mergeCell ref="A1:E1"/><mergeCell ref="A2:E2"/><mergeCell ref="A3:E3"/></mergeCells>)"
    R"(<pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/></worksheet>)";

// Expected Final sheet: Math in E, General Average in F and Remarks in G, so the heading merges
// run to G. The final 90.0 is written as 90. The average cell uses format 9, which has fill 3, the
// fill of derived cells. The Remarks header uses format 8, which lacks the wrap of the General
// Average header. Row 7 stays empty and the note sits in row 8 (index 4 + 1 + 2 = 7 from 0),
// merged A8:G8.
const std::string FINAL_SHEET =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<dimension ref="A1:G8"/>)"
    R"(<sheetViews>)"
    R"(<sheetView workbookViewId="0"><pane xSplit="2" ySplit="5" topLeftCell="C6" activePane="bottomRight" state="frozen"/></sheetView></sheetViews>)"
    R"(<sheetFormatPr defaultRowHeight="15"/>)"
    R"(<cols><col min="1" max="1" width="5" customWidth="1"/><col min="2" max="2" width="34" customWidth="1"/><col min="3" max="3" width="15" customWidth="1"/><col min="4" max="4" width="6" customWidth="1"/><col min="5" max="5" width="11" customWidth="1"/><col min="6" max="6" width="12" customWidth="1"/><col min="7" max="7" width="11" customWidth="1"/></cols>)"
    R"(<sheetData>)"
    R"(<row r="1" ht="22" customHeight="1">)"
    R"(<c r="A1" s="1" t="inlineStr"><is><t xml:space="preserve">SF9 final grades</t></is></c><c r="B1" s="1"/><c r="C1" s="1"/><c r="D1" s="1"/><c r="E1" s="1"/><c r="F1" s="1"/><c r="G1" s="1"/></row>)"
    R"(<row r="2">)"
    R"(<c r="A2" s="2" t="inlineStr"><is><t xml:space="preserve">Narra NHS</t></is></c><c r="B2" s="2"/><c r="C2" s="2"/><c r="D2" s="2"/><c r="E2" s="2"/><c r="F2" s="2"/><c r="G2" s="2"/></row>)"
    R"(<row r="3">)"
    R"(<c r="A3" s="3" t="inlineStr"><is><t xml:space="preserve">Grade 7 Narra  ·  School Year 2024-2025  ·  Adviser: Ana Cruz</t></is></c><c r="B3" s="3"/><c r="C3" s="3"/><c r="D3" s="3"/><c r="E3" s="3"/><c r="F3" s="3"/><c r="G3" s="3"/></row>)"
    R"(<row r="5" ht="45" customHeight="1">)"
    R"(<c r="A5" s="4" t="inlineStr"><is><t xml:space="preserve">No.</t></is></c><c r="B5" s="5" t="inlineStr"><is><t xml:space="preserve">Learner</t></is></c><c r="C5" s="4" t="inlineStr"><is><t xml:space="preserve">LRN</t></is></c><c r="D5" s="4" t="inlineStr"><is><t xml:space="preserve">Sex</t></is></c><c r="E5" s="4" t="inlineStr"><is><t xml:space="preserve">Math</t></is></c><c r="F5" s="4" t="inlineStr"><is><t xml:space="preserve">General Average</t></is></c><c r="G5" s="8" t="inlineStr"><is><t xml:space="preserve">Remarks</t></is></c></row>)"
    R"(<row r="6">)"
    R"(<c r="A6" s="6"><v>1</v></c><c r="B6" s="7" t="inlineStr"><is><t xml:space="preserve">Dela Cruz, Juan</t></is></c><c r="C6" s="6" t="inlineStr"><is><t xml:space="preserve">012345678901</t></is></c><c r="D6" s="6" t="inlineStr"><is><t xml:space="preserve">M</t></is></c><c r="E6" s="6"><v>90</v></c><c r="F6" s="9"><v>90</v></c><c r="G6" s="6" t="inlineStr"><is><t xml:space="preserve">Passed</t></is></c></row>)"
    R"(<row r="8">)"
    R"(<c r="A8" s="10" t="inlineStr"><is><t xml:space="preserve">A blank Final Grade means a term is still missing, or a grade that is not a number from 60 to 100 was left out; a blank General Average means a Final Grade is.</t></is></c><c r="B8" s="10"/><c r="C8" s="10"/><c r="D8" s="10"/><c r="E8" s="10"/><c r="F8" s="10"/><c r="G8" s="10"/></row>)"
    R"(</sheetData>)"
    R"(<mergeCells count="4"><mergeCell ref="A1:G1"/><mergeCell ref="A2:G2"/><mergeCell ref="A3:G3"/><mergeCell ref="A8:G8"/></mergeCells>)"
    R"(<pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/></worksheet>)";

// Expected attendance sheet: one month column (Jun), then Class days, Present and Absent after the
// identity columns, under a header row 30 high. Row 6 holds the class days per month and in total,
// with its label merged over A6:D6. That is why the pane keeps six rows and scrolling starts at
// C7. The learner's row gives 19 present for the month, then 20, 19 and 1 for the totals.
const std::string ATTENDANCE_SHEET =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<dimension ref="A1:H7"/>)"
    R"(<sheetViews>)"
    R"(<sheetView workbookViewId="0"><pane xSplit="2" ySplit="6" topLeftCell="C7" activePane="bottomRight" state="frozen"/></sheetView></sheetViews>)"
    R"(<sheetFormatPr defaultRowHeight="15"/>)"
    R"(<cols><col min="1" max="1" width="5" customWidth="1"/><col min="2" max="2" width="34" customWidth="1"/><col min="3" max="3" width="15" customWidth="1"/><col min="4" max="4" width="6" customWidth="1"/><col min="5" max="5" width="7" customWidth="1"/><col min="6" max="6" width="10" customWidth="1"/><col min="7" max="7" width="9" customWidth="1"/><col min="8" max="8" width="9" customWidth="1"/></cols>)"
    R"(<sheetData>)"
    R"(<row r="1" ht="22" customHeight="1">)"
    R"(<c r="A1" s="1" t="inlineStr"><is><t xml:space="preserve">SF9 attendance</t></is></c><c r="B1" s="1"/><c r="C1" s="1"/><c r="D1" s="1"/><c r="E1" s="1"/><c r="F1" s="1"/><c r="G1" s="1"/><c r="H1" s="1"/></row>)"
    R"(<row r="2">)"
    R"(<c r="A2" s="2" t="inlineStr"><is><t xml:space="preserve">Narra NHS</t></is></c><c r="B2" s="2"/><c r="C2" s="2"/><c r="D2" s="2"/><c r="E2" s="2"/><c r="F2" s="2"/><c r="G2" s="2"/><c r="H2" s="2"/></row>)"
    R"(<row r="3">)"
    R"(<c r="A3" s="3" t="inlineStr"><is><t xml:space="preserve">Grade 7 Narra  ·  School Year 2024-2025  ·  Adviser: Ana Cruz</t></is></c><c r="B3" s="3"/><c r="C3" s="3"/><c r="D3" s="3"/><c r="E3" s="3"/><c r="F3" s="3"/><c r="G3" s="3"/><c r="H3" s="3"/></row>)"
    R"(<row r="5" ht="30" customHeight="1">)"
    R"(<c r="A5" s="4" t="inlineStr"><is><t xml:space="preserve">No.</t></is></c><c r="B5" s="5" t="inlineStr"><is><t xml:space="preserve">Learner</t></is></c><c r="C5" s="4" t="inlineStr"><is><t xml:space="preserve">LRN</t></is></c><c r="D5" s="4" t="inlineStr"><is><t xml:space="preserve">Sex</t></is></c><c r="E5" s="8" t="inlineStr"><is><t xml:space="preserve">Jun</t></is></c><c r="F5" s="4" t="inlineStr"><is><t xml:space="preserve">Class days</t></is></c><c r="G5" s="8" t="inlineStr"><is><t xml:space="preserve">Present</t></is></c><c r="H5" s="8" t="inlineStr"><is><t xml:space="preserve">Absent</t></is></c></row>)"
    R"(<row r="6">)"
    R"(<c r="A6" s="11" t="inlineStr"><is><t xml:space="preserve">No. of class days</t></is></c><c r="B6" s="11"/><c r="C6" s="11"/><c r="D6" s="11"/><c r="E6" s="8"><v>20</v></c><c r="F6" s="8"><v>20</v></c><c r="G6" s="12"/><c r="H6" s="12"/></row>)"
    R"(<row r="7">)"
    R"(<c r="A7" s="6"><v>1</v></c><c r="B7" s="7" t="inlineStr"><is><t xml:space="preserve">Dela Cruz, Juan</t></is></c><c r="C7" s="6" t="inlineStr"><is><t xml:space="preserve">012345678901</t></is></c><c r="D7" s="6" t="inlineStr"><is><t xml:space="preserve">M</t></is></c><c r="E7" s="6"><v>19</v></c><c r="F7" s="13"><v>20</v></c><c r="G7" s="9"><v>19</v></c><c r="H7" s="9"><v>1</v></c></row>)"
    R"(</sheetData>)"
    R"(<mergeCells count="4"><mergeCell ref="A1:H1"/><mergeCell ref="A2:H2"/><mergeCell ref="A3:H3"/><mergeCell ref="A6:D6"/></mergeCells>)"
    R"(<pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/></worksheet>)";
// The parts in the order package_parts emits them and the archive must hold them: the five fixed
// parts, then one worksheet per sheet.
const std::vector<Part>& expected_parts() {
  static const std::vector<Part> parts{
      {"[Content_Types].xml", CONTENT_TYPES},
      {"_rels/.rels", PACKAGE_RELS},
      {"xl/workbook.xml", WORKBOOK},
      {"xl/_rels/workbook.xml.rels", WORKBOOK_RELS},
      {"xl/styles.xml", STYLES},
      {"xl/worksheets/sheet1.xml", TERM_SHEET},
      {"xl/worksheets/sheet2.xml", FINAL_SHEET},
      {"xl/worksheets/sheet3.xml", ATTENDANCE_SHEET},
  };
  return parts;
}

// Appends v as two little-endian bytes: 0x1234 gives 0x34 then 0x12; higher bits are dropped.
void put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// Four little-endian bytes, low half first, as every four-byte ZIP header field is stored.
void put32(std::string& out, unsigned long v) {
  put16(out, static_cast<unsigned>(v & 0xFFFF));
  put16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// Raw Deflate at zlib's default level, as every workbook member is stored.
std::string deflate_raw(const std::string& data) {
  // Zero-initialised so zalloc, zfree and opaque are null and zlib uses its own allocator.
  z_stream z{};
  // Negative window bits make zlib write raw Deflate with no zlib header or checksum, which is
  // what a ZIP entry holds. ExactBytesOfASmallExport passes only if level 6 and memory level 8
  // give the same stream as the archive writer.
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound sizes the buffer for the worst case, so a single deflate call with Z_FINISH must
  // end the stream.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value; a
  // failure is recorded and the output is still returned.
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The archive the export must write: local headers with data, no data
// descriptors and no extra fields, then the central directory and its end.
std::string expected_archive(const std::vector<Part>& parts) {
  // Header constants as the exported archive carries them; the test compares whole bytes, so each
  // must match what the writer sets.
  constexpr unsigned VERSION_NEEDED = 20;         // 2.0: Deflate
  constexpr unsigned VERSION_MADE_BY = 0x033F;    // Unix, 6.3 (libzip's own)
  constexpr unsigned long EXTERNAL = 0100666ul << 16;  // a regular file, rw-rw-rw-
  constexpr unsigned DEFLATE = 8, DOS_TIME = 0, DOS_DATE = 0x5C21;  // 2026-01-01 00:00:00
  std::string out, central;
  for (const auto& [name, text] : parts) {
    // CRC-32 of the uncompressed text, starting from 0 as zlib's crc32 expects for a fresh
    // checksum.
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    const std::string data = deflate_raw(text);
    // Where this entry's local header begins; the central directory records it so readers can find
    // the entry.
    const unsigned long offset = out.size();
    // Local file header: signature, version needed, flags, method, time, date, CRC, compressed
    // size, uncompressed size, name length and extra length, then the name and the deflated data.
    put32(out, 0x04034B50);
    put16(out, VERSION_NEEDED);
    put16(out, 0);  // flags
    put16(out, DEFLATE);
    put16(out, DOS_TIME);
    put16(out, DOS_DATE);
    put32(out, crc);
    // Compressed size, then uncompressed size; put32 keeps only 32 bits of each.
    put32(out, data.size());
    put32(out, text.size());
    put16(out, static_cast<unsigned>(name.size()));
    put16(out, 0);  // extra field
    out += name;
    out += data;

    // The matching central directory entry repeats the header fields. It adds version made by,
    // comment length, disk, internal and external attributes and the local header offset. Entries
    // collect in a separate string that follows all the data.
    put32(central, 0x02014B50);
    put16(central, VERSION_MADE_BY);
    put16(central, VERSION_NEEDED);
    put16(central, 0);
    put16(central, DEFLATE);
    put16(central, DOS_TIME);
    put16(central, DOS_DATE);
    put32(central, crc);
    put32(central, data.size());
    put32(central, text.size());
    put16(central, static_cast<unsigned>(name.size()));
    put16(central, 0);  // extra field
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    // Unix mode in the upper 16 bits of the external attributes, matching the Unix host that
    // VERSION_MADE_BY declares.
    put32(central, EXTERNAL);
    put32(central, offset);
    central += name;
  }
  // The central directory starts right after the last entry's data; its offset and size go in the
  // end record.
  const unsigned long central_at = out.size();
  out += central;
  // End of central directory record: this disk and the directory's disk are both 0, and the entry
  // count appears twice, for this disk and in total. The directory's size and offset follow, and
  // eight parts give 8 in both count fields.
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<unsigned>(parts.size()));
  put16(out, static_cast<unsigned>(parts.size()));
  put32(out, central.size());
  put32(out, central_at);
  put16(out, 0);  // no archive comment
  return out;
}

// Compares every member's name and text, in order, with expected_parts, so a change to any part's
// text or to the part order fails with the member named.
TEST(WorkbookPackage, PartsOfASmallExport) {
  const std::string xlsx = build("grades", J(TINY_PAYLOAD));
  const auto members = unzip(xlsx);
  // ASSERT first, so a wrong member count stops before indexing past either list.
  ASSERT_EQ(members.size(), expected_parts().size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i].first, expected_parts()[i].first) << "member " << i;
    EXPECT_EQ(members[i].second, expected_parts()[i].second) << members[i].first;
  }
}

// Walks the local headers from the start of the archive. Each has 30 fixed bytes, then the name,
// then the compressed data whose size is the field at offset 18. For "[Content_Types].xml", 19
// characters long, the data starts 49 bytes after its header.
TEST(WorkbookPackage, MemberHeadersCarryFixedTimeAndDeflate) {
  const std::string xlsx = build("grades", J(TINY_PAYLOAD));
  std::size_t at = 0;
  for (const auto& [name, text] : expected_parts()) {
    ASSERT_EQ(le(xlsx, at, 4), 0x04034B50u) << name;
    EXPECT_EQ(le(xlsx, at + 4, 2), 20u) << name << ": version needed";
    // Flag bit 3 would move the sizes after the data; requiring all flags zero keeps the sizes at
    // offsets 18 and 22 valid for this walk.
    EXPECT_EQ(le(xlsx, at + 6, 2), 0u) << name << ": flags (no data descriptor)";
    EXPECT_EQ(le(xlsx, at + 8, 2), 8u) << name << ": Deflate";
    EXPECT_EQ(le(xlsx, at + 10, 2), 0u) << name << ": time 00:00:00";
    EXPECT_EQ(le(xlsx, at + 12, 2), 0x5C21u) << name << ": date 2026-01-01";
    // Offset 22 is the uncompressed size, which must equal the part text's length.
    EXPECT_EQ(le(xlsx, at + 22, 4), text.size()) << name;
    EXPECT_EQ(le(xlsx, at + 28, 2), 0u) << name << ": no extra field";
    EXPECT_EQ(xlsx.substr(at + 30, name.size()), name);
    // Step to the next header; after the eighth member this lands on the central directory.
    at += 30 + name.size() + le(xlsx, at + 18, 4);
  }
  EXPECT_EQ(le(xlsx, at, 4), 0x02014B50u) << "the central directory follows the last member";
}

// Byte-for-byte equality with the independently built archive, then with a second build, so the
// output must not depend on the clock or on anything outside the payload.
TEST(WorkbookPackage, ExactBytesOfASmallExport) {
  const std::string xlsx = build("grades", J(TINY_PAYLOAD));
  EXPECT_EQ(xlsx, expected_archive(expected_parts()));
  EXPECT_EQ(xlsx, build("grades", J(TINY_PAYLOAD)));
}

// Builds five sheets directly, without a payload. It checks numbering past the three sheets of a
// normal export, the writing of a sheet name holding & < >, and the cut of a long name to 31
// characters.
TEST(WorkbookPackage, FiveSheetsNumberTheirRelationships) {
  Styles styles;
  std::vector<Sheet> sheets;
  for (const char* name : {"A", "B", "C & <D>", "E", "A sheet name that is much too long"}) sheets.emplace_back(name, styles);
  const auto parts = package_parts(sheets, styles);
  // Five fixed parts plus five worksheets; the last part is sheet5.
  ASSERT_EQ(parts.size(), 10u);
  EXPECT_EQ(parts[9].first, "xl/worksheets/sheet5.xml");
  const std::string& rels = parts[3].second;
  // The styles relationship takes rId6, the id after the fifth worksheet.
  EXPECT_NE(rels.find(R"(<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet5.xml"/><Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"),
            std::string::npos);
  const std::string& workbook = parts[2].second;
  // The workbook part must carry the name with &, < and > written as entities.
  EXPECT_NE(workbook.find(R"(<sheet name="C &amp; &lt;D&gt;" sheetId="3" r:id="rId3"/>)"), std::string::npos);
  // 34 characters in, 31 out: the name ends at the first letter of "long".
  EXPECT_NE(workbook.find(R"(<sheet name="A sheet name that is much too l" sheetId="5" r:id="rId5"/>)"), std::string::npos);
  const std::string& types = parts[0].second;
  const auto workbook_at = types.find("/xl/workbook.xml"), sheet1_at = types.find("/xl/worksheets/sheet1.xml"),
             sheet5_at = types.find("/xl/worksheets/sheet5.xml"), styles_at = types.find("/xl/styles.xml");
  // Content type overrides must keep workbook, then the sheets in order, then styles.
  EXPECT_LT(workbook_at, sheet1_at);
  EXPECT_LT(sheet1_at, sheet5_at);
  EXPECT_LT(sheet5_at, styles_at);
}

}  // namespace
}  // namespace sf9::grade_workbook
