// Workbook files into cell grids: the choice of reader, the .xlsx reader, the
// column letters and the grid accessors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/text/column_letters.h"
#include "base/testing/test_folder.h"
#include "register_import/cell_grid.h"
#include "register_import/register_import.h"
#include "register_import/register_parts.h"
#include "register_import/test_zip.h"
#include "register_import/xlsx_read.h"

namespace sf9::register_import {
namespace {
namespace fs = std::filesystem;
using testing::make_zip;
using testing::Members;

// Cells, values and strings count only in this namespace, with or without a prefix.
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Tests compare e.what() with these exactly, except kCannotOpen, which is only a prefix: the
// reason for the failure follows it.
const std::string kNotSpreadsheet = "That is not a spreadsheet. Choose the .xls, .xlsx or .xlsm register that LIS gave you.";
const std::string kCannotOpen = "That file could not be opened as a spreadsheet: ";
const std::string kNoSheets = "That workbook has no sheets in it.";
const std::string kXlsMissing = "The .xls reader is missing from this build. Save the register as .xlsx in Excel and try again.";

// Wraps cell XML in a worksheet and its sheetData, in the main namespace.
std::string sheet(const std::string& cells) {
  return "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + cells + "</sheetData></worksheet>";
}

// One si with one t per item, in order, so item n is the string at shared index n; items go in
// raw, so they may carry markup or Excel escapes.
std::string shared(const std::vector<std::string>& items) {
  std::string xml = "<sst xmlns=\"" + kMain + "\">";
  for (const auto& s : items) xml += "<si><t>" + s + "</t></si>";
  return xml + "</sst>";
}

std::string workbook(const std::string& sheets) {
  return "<workbook xmlns=\"" + kMain + "\">" + sheets + "</workbook>";
}

// Zips the members in memory and hands them to the byte reader, so no file is written.
SheetRead read_members(const Members& members) { return _read_xlsx_bytes(make_zip(members)); }

// Reads the cells as sheet1, adding a shared strings part only when strings are given, and keeps
// just the grid.
CellGrid grid_of(const std::string& cells, const std::vector<std::string>& strings = {}) {
  Members members = {{"xl/worksheets/sheet1.xml", sheet(cells)}};
  if (!strings.empty()) members.push_back({"xl/sharedStrings.xml", shared(strings)});
  return read_members(members).second;
}

// write creates the parent folders first, so names with folder parts such as "dir.x/a.xlsx" can be
// written.
class TempDir : public base::testing::TempFolder {
 public:
  TempDir() : TempFolder("register") {}
  fs::path write(const std::string& name, const std::string& bytes) const {
    const fs::path p = path() / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
};

// A sheet named "Roster" and one cell, B2 holding 5: enough to show which reader took the file.
std::string minimal_package() {
  return make_zip({{"xl/workbook.xml", workbook("<sheets><sheet name=\"Roster\"/></sheets>")},
                   {"xl/worksheets/sheet1.xml", sheet("<row r=\"1\"><c r=\"B2\"><v>5</v></c></row>")}});
}

TEST(LoadRegister, ExtensionChoosesTheReader) {
  TempDir dir;
  const std::string pkg = minimal_package();
  // Read by the .xlsx reader, whatever the letter case.
  for (const char* name : {"register.xlsx", "REGISTER.XLSM", "Register.XlSx", "my.register.xlsm", "dir.x/a.xlsx"}) {
    // B2 is row 2, column 1: rows count from 1, columns from 0.
    const auto [sheet_name, grid] = _load(dir.write(name, pkg).string());
    EXPECT_EQ(sheet_name, "Roster") << name;
    EXPECT_EQ(_cell(grid, 2, 1), "5") << name;
  }
  // Not spreadsheets by name, whatever they hold.
  for (const char* name : {"register.csv", "register", ".xls", "..xlsx", "register.", "register.xlsx.bak",
                           "dir.xlsx/register", "register.xls x"}) {
    try {
      _load(dir.write(name, pkg).string());
      ADD_FAILURE() << name << " was read";
    } catch (const Sf1Error& e) {
      EXPECT_EQ(e.what(), kNotSpreadsheet) << name;
    }
  }
}

// A .xls name goes to the BIFF reader even when the bytes are a ZIP package, so the result is a
// refusal either way.
TEST(LoadRegister, XlsNameGoesToTheBiffReaderWhateverItHolds) {
  TempDir dir;
  for (const char* name : {"register.xls", "REGISTER.XLS"}) {
    try {
      _load(dir.write(name, minimal_package()).string());
      ADD_FAILURE() << name << " was read";
    } catch (const Sf1Error& e) {
      // The BIFF reader refuses a ZIP package, or is not in this build.
      const std::string what = e.what();
      // rfind with position 0 only checks whether the text begins with kCannotOpen.
      EXPECT_TRUE(what == kXlsMissing || what.rfind(kCannotOpen, 0) == 0) << what;
    }
  }
}

// Column 2 appears twice and out of row order; _columns still gives 2 and 9 once each, ascending.
TEST(GridAccessors, CellAndUsedColumns) {
  CellGrid grid;
  grid.set(3, 9, "x");
  grid.set(1, 2, "y");
  grid.set(7, 2, "z");
  EXPECT_EQ(_cell(grid, 3, 9), "x");
  EXPECT_EQ(_cell(grid, 3, 2), "");
  EXPECT_EQ(_cell(grid, 99, 99), "");
  EXPECT_EQ(_columns(grid), (std::vector<int>{2, 9}));
  EXPECT_TRUE(_columns(CellGrid{}).empty());
}

// Worksheet parts are ranked by plain character order of their names, not by number: "sheet10.xml"
// sorts before "sheet2.xml", so without sheet1 "ten" wins. In the third case only "sheetZ.xml"
// fits the lowercase "sheet….xml" pattern; in the fourth "sheet.xml" beats "sheet1.xml" because
// '.' sorts before '1'.
TEST(XlsxReader, FirstWorksheetPartByCharacterOrder) {
  const auto part = [](const std::string& text) { return sheet("<c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>"); };
  const struct {
    Members members;
    const char* want;
  } cases[] = {
      {{{"xl/worksheets/sheet2.xml", part("two")}, {"xl/worksheets/sheet1.xml", part("one")}, {"xl/worksheets/sheet10.xml", part("ten")}}, "one"},
      {{{"xl/worksheets/sheet2.xml", part("two")}, {"xl/worksheets/sheet10.xml", part("ten")}}, "ten"},
      // Names outside the pattern are no worksheet parts.
      {{{"xl/worksheets/Sheet0.xml", part("capital")}, {"xl/worksheets/sheet0.xml.rels", part("rels")},
        {"xl/worksheets/sheet0.XML", part("upper")}, {"xl/worksheets/sheetZ.xml", part("z")}}, "z"},
      {{{"xl/worksheets/sheet.xml", part("bare")}, {"xl/worksheets/sheet1.xml", part("one")}}, "bare"},
  };
  // Each case's text sits at A1, row 1, column 0.
  for (const auto& c : cases) EXPECT_EQ(_cell(read_members(c.members).second, 1, 0), c.want);
}

// A workbook part naming a sheet is not enough: without a part whose name fits the worksheet
// pattern exactly, the read refuses with kNoSheets.
TEST(XlsxReader, NoWorksheetPartIsNoSheets) {
  const Members cases[] = {
      {{"xl/workbook.xml", workbook("<sheets><sheet name=\"A\"/></sheets>")}},
      {{"xl/worksheets/Sheet1.xml", sheet("")}, {"xl/sheet1.xml", sheet("")}},
      {{"xl/worksheets/sheet1.xm", sheet("")}},
  };
  for (const auto& members : cases) {
    try {
      read_members(members);
      ADD_FAILURE() << "read";
    } catch (const Sf1Error& e) {
      EXPECT_EQ(e.what(), kNoSheets);
    }
  }
}

TEST(XlsxReader, SheetNameFromTheFirstSheetEntry) {
  const struct {
    std::optional<std::string> workbook_xml;
    const char* want;
  } cases[] = {
      {workbook("<sheets><sheet name=\"SF1 Grade 4\"/><sheet name=\"B\"/></sheets>"), "SF1 Grade 4"},
      {std::nullopt, "Sheet1"},
      {workbook("<sheets><sheet name=\"A\"/></sheets"), "Sheet1"},           // malformed
      {workbook("<sheets/>"), "Sheet1"},                                      // no entry
      {workbook("<sheets><sheet name=\"\"/><sheet name=\"B\"/></sheets>"), "Sheet1"},  // empty name
      {workbook("<sheets><sheet/></sheets>"), "Sheet1"},                      // no name
      {workbook("<sheets/><sheets><sheet name=\"Second\"/></sheets>"), "Second"},
      {workbook("<bookViews><sheet name=\"Elsewhere\"/></bookViews><sheets><sheet name=\"Real\"/></sheets>"), "Real"},
      {workbook("<sheets><x><sheet name=\"Deep\"/></x></sheets>"), "Sheet1"},
      {"<workbook><sheets><sheet name=\"NoNamespace\"/></sheets></workbook>", "Sheet1"},
      {"<w:workbook xmlns:w=\"" + kMain + "\"><w:sheets><w:sheet name=\"Prefixed\"/></w:sheets></w:workbook>", "Prefixed"},
      // Broken after the entry: the whole part counts as broken.
      {workbook("<sheets><sheet name=\"A\"/></sheets><oops>"), "Sheet1"},
      {"<!DOCTYPE workbook [<!ENTITY n \"Named\">]>" + workbook("<sheets><sheet name=\"&n;\"/></sheets>"), "Sheet1"},
  };
  // Only the first sheet element directly under a sheets element in the main namespace names the
  // sheet; when that entry's name is empty or missing the answer is "Sheet1" even though a second
  // entry has one. Any parse failure of workbook.xml, an entity declaration included, also falls
  // back to "Sheet1".
  for (const auto& c : cases) {
    Members members = {{"xl/worksheets/sheet1.xml", sheet("<c r=\"A1\"><v>1</v></c>")}};
    if (c.workbook_xml) members.push_back({"xl/workbook.xml", *c.workbook_xml});
    // The lone cell in sheet1 keeps the worksheet part present, so only the workbook part varies.
    EXPECT_EQ(read_members(members).first, c.want) << c.workbook_xml.value_or("(none)");
  }
}

// Worked cases: "1E3" becomes "1000" and "1.23456789012E11" becomes "123456789012"; "1e400"
// overflows and stays as written, while "1e-400" becomes "0". One underscore between digits is
// dropped ("1_000" to "1000"), two are not. A shared index must be a whole number in range: "1.0",
// "-1", "7" and the 23-digit index give no cell.
TEST(XlsxReader, CellValues) {
  const std::vector<std::string> strings = {"LRN", "  padded  ", "NAME", "x", "last"};
  const struct {
    std::string cell;
    std::optional<std::string> want;  // at A1; nothing when the cell is absent
  } cases[] = {
      // Numbers: whole values lose their fraction, everything else stays as stored.
      {"<c r=\"A1\"><v>12.0</v></c>", "12"},
      {"<c r=\"A1\" t=\"n\"><v>12.50</v></c>", "12.50"},
      {"<c r=\"A1\"><v>abc</v></c>", "abc"},
      {"<c r=\"A1\"><v>INF</v></c>", "INF"},
      {"<c r=\"A1\"><v>nan</v></c>", "nan"},
      {"<c r=\"A1\"><v>1E3</v></c>", "1000"},
      {"<c r=\"A1\"><v> 7 </v></c>", "7"},
      {"<c r=\"A1\"><v>+5</v></c>", "5"},
      {"<c r=\"A1\"><v>-0.0</v></c>", "0"},
      {"<c r=\"A1\"><v>1_000</v></c>", "1000"},
      {"<c r=\"A1\"><v>1__0</v></c>", "1__0"},
      {"<c r=\"A1\"><v>1.23456789012E11</v></c>", "123456789012"},
      {"<c r=\"A1\"><v>1e20</v></c>", "100000000000000000000"},
      {"<c r=\"A1\"><v>1e400</v></c>", "1e400"},
      {"<c r=\"A1\"><v>1e-400</v></c>", "0"},
      {"<c r=\"A1\"><v>0x10</v></c>", "0x10"},
      // Shared strings by position.
      {"<c r=\"A1\" t=\"s\"><v>0</v></c>", "LRN"},
      {"<c r=\"A1\" t=\"s\"><v> 2 </v></c>", "NAME"},
      {"<c r=\"A1\" t=\"s\"><v>1</v></c>", "padded"},
      {"<c r=\"A1\" t=\"s\"><v>4</v></c>", "last"},
      {"<c r=\"A1\" t=\"s\"><v>7</v></c>", std::nullopt},
      {"<c r=\"A1\" t=\"s\"><v>-1</v></c>", std::nullopt},
      {"<c r=\"A1\" t=\"s\"><v>1.0</v></c>", std::nullopt},
      {"<c r=\"A1\" t=\"s\"><v>99999999999999999999999</v></c>", std::nullopt},
      // Other types keep the stored text.
      {"<c r=\"A1\" t=\"str\"><f>1+1</f><v>12.0</v></c>", "12.0"},
      {"<c r=\"A1\" t=\"b\"><v>1</v></c>", "1"},
      {"<c r=\"A1\" t=\"e\"><v>#VALUE!</v></c>", "#VALUE!"},
      {"<c r=\"A1\" t=\"d\"><v>2024-06-07T00:00:00</v></c>", "2024-06-07T00:00:00"},
      // Inline strings: every "t" below the cell, phonetic runs included.
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>Dela</t><r><t xml:space=\"preserve\"> Cruz</t></r><rPh><t>dc</t></rPh></is></c>", "Dela Cruzdc"},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>  </t></is></c>", std::nullopt},
      {"<c r=\"A1\" t=\"inlineStr\"><v>5</v></c>", std::nullopt},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>a<b/>tail</t></is></c>", "a"},
      // No value, or nothing left after trimming.
      {"<c r=\"A1\"/>", std::nullopt},
      {"<c r=\"A1\"><v></v></c>", std::nullopt},
      {"<c r=\"A1\"><v>   </v></c>", std::nullopt},
      {"<c r=\"A1\"><v>\xE3\x80\x80x\xC2\xA0</v></c>", "x"},
      {"<c r=\"A1\"><f>A2</f></c>", std::nullopt},
      {"<c r=\"A1\"><v></v><v>5</v></c>", std::nullopt},  // the first value counts
      {"<c r=\"A1\"><x><v>5</v></x></c>", std::nullopt},  // a value must be the cell's child
      {"<c r=\"A1\"><v>12<x/>34</v></c>", "12"},
      {"<c r=\"A1\"><v>A&amp;B <![CDATA[<C>]]></v></c>", "A&B <C>"},
      // References.
      {"<c r=\"a1\"><v>5</v></c>", std::nullopt},
      {"<c r=\"$A$1\"><v>5</v></c>", std::nullopt},
      {"<c><v>5</v></c>", std::nullopt},
      {"<c r=\"A\"><v>5</v></c>", std::nullopt},
      {"<c r=\"1\"><v>5</v></c>", std::nullopt},
      {"<c r=\"A1 \"><v>5</v></c>", std::nullopt},
      {"<c r=\"A01\"><v>5</v></c>", "5"},
      {"<c r=\"A1&#10;\"><v>5</v></c>", "5"},
      // Only the main namespace counts, with or without a prefix.
      {"<m:c xmlns:m=\"" + kMain + "\" r=\"A1\"><m:v>6</m:v></m:c>", "6"},
      {"<c xmlns=\"urn:other\" r=\"A1\"><v>6</v></c>", std::nullopt},
      {"<c r=\"A1\"><v xmlns=\"urn:other\">6</v></c>", std::nullopt},
      // Attributes in a namespace are not the cell's reference or type.
      {"<c xmlns:o=\"urn:other\" o:r=\"A1\"><v>6</v></c>", std::nullopt},
  };
  // An absent cell also means an empty grid: no other cell may appear in its place.
  for (const auto& c : cases) {
    const CellGrid grid = grid_of(c.cell, strings);
    const std::string* text = grid.find(1, 0);
    if (!c.want) {
      EXPECT_EQ(grid.size(), 0u) << c.cell;
      continue;
    }
    // ASSERT ends the whole test at the first missing cell, so *text is never read through a null
    // pointer.
    ASSERT_NE(text, nullptr) << c.cell;
    EXPECT_EQ(*text, *c.want) << c.cell;
    EXPECT_EQ(grid.size(), 1u) << c.cell;
  }
}

// Columns are 0-based, base 26 with letters 1 to 26: AA is 26, XFD is 16383, and ZZZZZZ is
// 26·(26⁵+…+1)−1 = 321272405. Row 0 is kept, row 2147483647 is the largest int; a seven-letter
// column, row 2147483648 and the 20-digit row are skipped.
TEST(XlsxReader, ReferencesAddressRowsAndColumns) {
  const CellGrid grid = grid_of(
      "<c r=\"B3\"><v>1</v></c><c r=\"AA10\"><v>2</v></c><c r=\"XFD1048576\"><v>3</v></c>"
      "<c r=\"A0\"><v>4</v></c><c r=\"ZZZZZZ2147483647\"><v>5</v></c>"
      // Past what the grid addresses: skipped.
      "<c r=\"AAAAAAA1\"><v>6</v></c><c r=\"A2147483648\"><v>7</v></c><c r=\"A99999999999999999999\"><v>8</v></c>");
  EXPECT_EQ(_cell(grid, 3, 1), "1");
  EXPECT_EQ(_cell(grid, 10, 26), "2");
  EXPECT_EQ(_cell(grid, 1048576, 16383), "3");
  EXPECT_EQ(_cell(grid, 0, 0), "4");
  EXPECT_EQ(_cell(grid, 2147483647, 321272405), "5");
  // Five of the eight cells remain.
  EXPECT_EQ(grid.size(), 5u);
}

// Cells are ordered by where they begin: B3 begins inside B2, so it follows B2. The second C1
// changes "1" to "again" but stays first, and D4 outside sheetData is still read.
TEST(XlsxReader, GridOrderIsTheOrderCellsBegin) {
  const CellGrid grid = grid_of(
      "<c r=\"C1\"><v>1</v></c><c r=\"A1\"><v>2</v></c>"
      // A nested cell comes after the cell it stands in.
      "<c r=\"B2\" t=\"inlineStr\"><is><t>outer</t></is><c r=\"B3\"><v>inner</v></c></c>"
      // A second cell at C1 replaces the text and keeps the first place.
      "<c r=\"C1\"><v>again</v></c>"
      // Cells are found anywhere, not only in sheetData.
      "</sheetData><extra><c r=\"D4\"><v>9</v></c></extra><sheetData>");
  std::vector<std::string> order;
  // column_letters turns the 0-based column back into letters, so each entry reads like
  // "C1=again".
  for (const auto& e : grid.entries()) order.push_back(base::column_letters(e.col) + std::to_string(e.row) + "=" + e.text());
  EXPECT_EQ(order, (std::vector<std::string>{"C1=again", "A1=2", "B2=outer", "B3=inner", "D4=9"}));
}

// A1 gathers every t below it, A2's "b" included, so it reads "ab"; A3's text is a value, not a t,
// so A1 does not take it.
TEST(XlsxReader, NestedInlineCellsShareTheirText) {
  const CellGrid grid = grid_of(
      "<c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is>"
      "<c r=\"A2\" t=\"inlineStr\"><is><t>b</t></is></c><c r=\"A3\"><v>c</v></c></c>");
  EXPECT_EQ(_cell(grid, 1, 0), "ab");
  EXPECT_EQ(_cell(grid, 2, 0), "b");
  EXPECT_EQ(_cell(grid, 3, 0), "c");
}

// Only si elements directly under the main-namespace sst are items, so the one inside other and
// the foreign si take no index; that leaves items 0 to 6, the last being the empty <si/>.
TEST(XlsxReader, SharedStringItems) {
  const std::string sst =
      "<sst xmlns=\"" + kMain + "\">"
      "<si><t>plain</t></si>"
      "<si><r><t>rich</t></r><r><t xml:space=\"preserve\"> text</t></r></si>"
      "<si><t/></si>"
      "<si><t>Yamada</t><rPh sb=\"0\" eb=\"2\"><t>yamada</t></rPh></si>"
      "<si><t>before<x/>after</t></si>"
      "<other><si><t>not a child of the root</t></si></other>"
      "<si><si><t>inner</t></si><t>outer</t></si>"
      "<si xmlns=\"urn:other\"><t>foreign</t></si>"
      "<si/>"
      "</sst>";
  std::string cells;
  // Row i+1 points at shared index i, for indexes 0 to 7.
  for (int i = 0; i < 8; ++i) {
    cells += "<c r=\"A" + std::to_string(i + 1) + "\" t=\"s\"><v>" + std::to_string(i) + "</v></c>";
  }
  const CellGrid grid = read_members({{"xl/worksheets/sheet1.xml", sheet(cells)}, {"xl/sharedStrings.xml", sst}}).second;
  EXPECT_EQ(_cell(grid, 1, 0), "plain");
  EXPECT_EQ(_cell(grid, 2, 0), "rich text");
  // The empty <t/> still takes index 2, so the items after it keep their places.
  EXPECT_EQ(grid.find(3, 0), nullptr);  // empty string
  EXPECT_EQ(_cell(grid, 4, 0), "Yamadayamada");
  EXPECT_EQ(_cell(grid, 5, 0), "before");
  EXPECT_EQ(_cell(grid, 6, 0), "innerouter");
  EXPECT_EQ(grid.find(7, 0), nullptr);   // the last item is empty
  EXPECT_EQ(grid.find(8, 0), nullptr);   // no eighth item
}

// Excel writes a character that XML cannot carry, and an underscore that
// would read as such an escape, as "_xHHHH_": one UTF-16 code unit in
// hexadecimal. Shared and inline strings are decoded before anything else
// looks at them.
TEST(XlsxReader, ExcelEscapesAreDecoded) {
  // "_x005F_" decodes to "_" and is not read again, so "_x005F_x0041_" keeps "_x0041_". The hex
  // digits may be either case but the x must be lowercase, and there must be exactly four of them.
  // A surrogate pair written as two adjacent escapes becomes one UTF-8 character; apart, each half
  // becomes U+FFFD.
  const struct {
    std::string stored;
    std::string want;
  } cases[] = {
      {"1234_x0000_56789012", std::string("1234\0" "56789012", 13)},
      {"DELA CRUZ,_x000D_JUAN", "DELA CRUZ,\rJUAN"},
      {"_x005F_x0041_", "_x0041_"},
      {"_x005f_", "_"},
      {"_x0041__x0042_", "AB"},
      {"__x0041__", "_A_"},
      {"_x00D1_o_x00f1_o", "\xC3\x91o\xC3\xB1o"},
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
      {"_xD83D_ _xDE00_", "\xEF\xBF\xBD \xEF\xBF\xBD"},  // halves of a pair, apart
      {"_x0020_ NAME _x0009_", "NAME"},                    // trimmed after decoding
      // Not escapes: kept as written.
      {"_x004_", "_x004_"},
      {"_x00411_", "_x00411_"},
      {"_X0041_", "_X0041_"},
      {"_x004G_", "_x004G_"},
      {"x0041_", "x0041_"},
      {"LRN_x0041", "LRN_x0041"},
  };
  // Each stored text is checked both as shared string 0 and as an inline string, and both must
  // decode alike.
  for (const auto& c : cases) {
    const CellGrid from_shared = grid_of("<c r=\"A1\" t=\"s\"><v>0</v></c>", {c.stored});
    const CellGrid from_inline = grid_of("<c r=\"A1\" t=\"inlineStr\"><is><t>" + c.stored + "</t></is></c>");
    EXPECT_EQ(_cell(from_shared, 1, 0), c.want) << c.stored;
    EXPECT_EQ(_cell(from_inline, 1, 0), c.want) << c.stored;
  }
  // Each run is its own text: an escape never spans two.
  const std::string runs = "<si><r><t>_x00</t></r><r><t>41_</t></r><r><t>_x0042_</t></r></si>";
  // substr(4, size − 9) drops the leading "<si>" (4 bytes) and trailing "</si>" (5 bytes), leaving
  // only the runs for the inline cell; "_x00" and "41_" lie in separate runs, so they stay as
  // written and only "_x0042_" becomes "B".
  const CellGrid grid = read_members({{"xl/worksheets/sheet1.xml", sheet("<c r=\"A1\" t=\"s\"><v>0</v></c>"
                                                                          "<c r=\"A2\" t=\"inlineStr\"><is>" + runs.substr(4, runs.size() - 9) + "</is></c>")},
                                      {"xl/sharedStrings.xml", "<sst xmlns=\"" + kMain + "\">" + runs + "</sst>"}})
                             .second;
  EXPECT_EQ(_cell(grid, 1, 0), "_x0041_B");
  EXPECT_EQ(_cell(grid, 2, 0), "_x0041_B");
}

// Through the learner scan: the NUL of "_x0000_" is no digit and no space, so
// it leaves the LRN's digits as they were written and stays inside a name,
// where the answer's JSON carries it escaped.
TEST(XlsxReader, DecodedEscapesInALearnerRow) {
  // A1 carries the form's title, row 6 the LRN and NAME headers in columns A and C, and rows 7 and
  // 8 one learner each, row 7 from shared strings and row 8 inline.
  const CellGrid grid = grid_of(
      "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"A6\" t=\"s\"><v>1</v></c><c r=\"C6\" t=\"s\"><v>2</v></c>"
      "<c r=\"A7\" t=\"s\"><v>3</v></c><c r=\"C7\" t=\"s\"><v>4</v></c>"
      "<c r=\"A8\" t=\"inlineStr\"><is><t>1234_x005F_5678_x005F_9012</t></is></c>"
      "<c r=\"C8\" t=\"inlineStr\"><is><t>CRUZ_x0000_, BEN</t></is></c>",
      {"School Form 1 (SF 1)", "LRN", "NAME", "1234_x0000_56789012", "DELA CRUZ,_x000D_JUAN"});
  const auto answer = _read_grid("S", grid);
  ASSERT_EQ(answer["learners"].size(), 2u);
  // Both LRNs come out as the same twelve digits: "1234_x0000_56789012" decodes with a NUL inside,
  // and "_x005F_" in row 8 decodes to an underscore between the digit groups.
  EXPECT_EQ(answer["learners"][0]["lrn"], "123456789012");
  // The carriage return decoded from "_x000D_" becomes a space in the name.
  EXPECT_EQ(answer["learners"][0]["name"], "DELA CRUZ, JUAN");
  EXPECT_EQ(answer["learners"][1]["lrn"], "123456789012");
  EXPECT_EQ(answer["learners"][1]["name"], std::string("CRUZ\0, BEN", 10));
  EXPECT_NE(answer.dump().find(R"("name":"CRUZ\u0000, BEN")"), std::string::npos) << answer.dump();
}

TEST(XlsxReader, SharedStringsOnlyUnderTheirExactName) {
  const Members members = {{"xl/worksheets/sheet1.xml", sheet("<c r=\"A1\" t=\"s\"><v>0</v></c>")},
                           {"xl/SharedStrings.xml", shared({"wrong case"})}};
  // With "SharedStrings" capitalized the part is ignored, index 0 has no text, and the grid stays
  // empty.
  EXPECT_EQ(read_members(members).second.size(), 0u);
}

TEST(XlsxReader, DuplicateMemberNamesReadTheLaterMember) {
  // libzip refuses to write two members of one name; rename one afterwards.
  std::string bytes = make_zip({{"xl/worksheets/sheet1.xml", sheet("<c r=\"A1\"><v>first</v></c>")},
                                {"xl/worksheets/sheetX.xml", sheet("<c r=\"A1\"><v>later</v></c>")}},
                               testing::Method::Store);
  // Byte 5 of "sheetX.xml" is the 'X'; each occurrence, in the local and the central headers,
  // becomes '1', giving two members named sheet1.xml.
  for (std::size_t at = 0; (at = bytes.find("sheetX.xml", at)) != std::string::npos;) bytes[at + 5] = '1';
  EXPECT_EQ(_cell(_read_xlsx_bytes(bytes).second, 1, 0), "later");
}

// Each case fails before the package opens: a missing file, text, empty bytes, a cut-off archive,
// or a folder named like a workbook.
TEST(XlsxReader, OpenFailuresGiveTheSentence) {
  TempDir dir;
  const std::string pkg = minimal_package();
  const struct {
    std::string path;
  } cases[] = {
      {(dir.path() / "missing.xlsx").string()},
      {dir.write("text.xlsx", "School Form 1, but as text\n").string()},
      {dir.write("empty.xlsx", "").string()},
      {dir.write("truncated.xlsx", pkg.substr(0, pkg.size() / 2)).string()},
      {dir.write("tail-cut.xlsx", pkg.substr(0, pkg.size() - 10)).string()},
      {(dir.path()).string() + "/folder.xlsx"},
  };
  // The folder is made only after the list is built, but before the loop reads it, so its path
  // exists when it is opened.
  fs::create_directories(dir.path() / "folder.xlsx");
  for (const auto& c : cases) {
    try {
      _read_xlsx(c.path);
      ADD_FAILURE() << c.path << " was read";
    } catch (const Sf1Error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind(kCannotOpen, 0), 0u) << what;
      EXPECT_GT(what.size(), kCannotOpen.size()) << "no reason given for " << c.path;
    }
  }
  // Empty bytes are refused by the byte reader too.
  EXPECT_THROW(_read_xlsx_bytes(""), Sf1Error);
}

// A failure after the package has opened is no sentence: it reaches the caller
// as it is, naming the part.
TEST(XlsxReader, DamageAfterOpeningPassesUnchanged) {
  // Once the package is open, broken XML comes back as a plain runtime_error naming the part; the
  // last case shows shared strings are parsed even when no worksheet part exists.
  const struct {
    Members members;
    const char* names;
  } cases[] = {
      {{{"xl/worksheets/sheet1.xml", "<worksheet><c r=\"A1\"></worksheet>"}}, "xl/worksheets/sheet1.xml: mismatched tag: line 1, column"},
      {{{"xl/worksheets/sheet1.xml", sheet("")}, {"xl/sharedStrings.xml", "<sst><si>"}}, "xl/sharedStrings.xml: no element found"},
      {{{"xl/worksheets/sheet1.xml", ""}}, "xl/worksheets/sheet1.xml: no element found"},
      {{{"xl/worksheets/sheet1.xml", sheet("") + "<junk/>"}}, "junk after document element"},
      {{{"xl/worksheets/sheet1.xml", sheet("<c r=\"A1\"><v>&nbsp;</v></c>")}}, "undefined entity"},
      {{{"xl/worksheets/sheet1.xml", "<p:worksheet/>"}}, "unbound prefix"},
      // Malformed shared strings fail even when there is no worksheet part.
      {{{"xl/sharedStrings.xml", "<sst"}}, "xl/sharedStrings.xml:"},
  };
  for (const auto& c : cases) {
    try {
      read_members(c.members);
      ADD_FAILURE() << c.names;
    } catch (const Sf1Error& e) {
      // Sf1Error is caught before std::runtime_error, so a sentence is reported as a failure
      // instead of being taken by the broader handler.
      ADD_FAILURE() << "a sentence for " << c.names << ": " << e.what();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
}

TEST(XlsxReader, DamagedMemberDataPassesUnchanged) {
  std::string cells;
  // Cells A1 to A199 hold i·7919, so A1's value "7919" is the first place those digits appear in
  // the stored bytes.
  for (int i = 1; i < 200; ++i) cells += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7919) + "</v></c>";
  // Stored, not deflated, so the cell digits can be found and changed in the raw bytes.
  const std::string good = make_zip({{"xl/worksheets/sheet1.xml", sheet(cells)}}, testing::Method::Store);
  // Change one digit of the stored data: the CRC no longer matches.
  std::string crc_bad = good;
  // Changing the '7' to '8' alters the member's data but not its recorded CRC.
  crc_bad[crc_bad.find("7919")] = '8';
  EXPECT_THROW(_read_xlsx_bytes(crc_bad), std::runtime_error);
  try {
    _read_xlsx_bytes(crc_bad);
  } catch (const Sf1Error&) {
    ADD_FAILURE() << "a damaged member is no sentence";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("xl/worksheets/sheet1.xml"), std::string::npos) << e.what();
  }
  // Deflated data with garbage in the middle.
  std::string inflate_bad = make_zip({{"xl/worksheets/sheet1.xml", sheet(cells)}});
  // The local header's fixed part is 30 bytes, followed by the name; with no extra field in that
  // header, the member's data begins here.
  const std::size_t data_at = 30 + std::string("xl/worksheets/sheet1.xml").size();
  // Forty bytes of the deflated stream, starting 20 bytes in, become 0xFF.
  for (std::size_t i = data_at + 20; i < data_at + 60; ++i) inflate_bad[i] = static_cast<char>(0xFF);
  EXPECT_THROW(_read_xlsx_bytes(inflate_bad), std::runtime_error);
}

}  // namespace
}  // namespace sf9::register_import
