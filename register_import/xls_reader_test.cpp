// The .xls reader library through its C face: containers, records, cell kinds,
// date conversion, and the refusal of damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "register_import/xls/xls_reader.h"
#include "xls_test_files.h"

namespace sf9::xls_test {
namespace {

// Deleter for std::unique_ptr so every opened book is closed when it goes out of scope, including
// on an early return from a failed assertion.
struct Closer {
  void operator()(sf9_xls_book* b) const { sf9_xls_close(b); }
};
using BookPtr = std::unique_ptr<sf9_xls_book, Closer>;

struct Opened {
  BookPtr book;
  std::string error;
};

Opened open(const Bytes& file) {
  // Starts empty, so on success the returned error is "", and on failure it holds the reader's
  // reason, cut to the buffer.
  char error[512] = "";
  BookPtr book(sf9_xls_open_memory(file.data(), file.size(), error, sizeof error));
  return {std::move(book), error};
}

// The first sheet's cells as (row, col) -> (type, text or number text).
struct CellView {
  // Holds the reader's type code. The text and number fields are copied for every cell, so
  // non-numeric kinds carry whatever number the reader filled in.
  int type;
  std::string text;
  double number;
};
using Cells = std::map<std::pair<unsigned, unsigned>, CellView>;

// Visits every position inside the sheet's reported rows × cols and keeps the ones not
// SF9_XLS_EMPTY, so cells the reader dropped do not appear. A sheet that fails to read records a
// failure and gives an empty map.
Cells cells_of(sf9_xls_book* book, int index = 0) {
  char error[512] = "";
  const sf9_xls_sheet* sheet = sf9_xls_sheet_read(book, index, error, sizeof error);
  EXPECT_NE(sheet, nullptr) << error;
  Cells out;
  if (sheet == nullptr) return out;
  for (unsigned r = 0; r < sf9_xls_sheet_rows(sheet); ++r)
    for (unsigned c = 0; c < sf9_xls_sheet_cols(sheet); ++c) {
      sf9_xls_cell cell;
      if (sf9_xls_cell_get(sheet, r, c, &cell) != SF9_XLS_EMPTY)
        out[{r, c}] = CellView{cell.type, std::string(cell.text, cell.text_size), cell.number};
    }
  return out;
}

Cells read_first_sheet(const Bytes& file) {
  auto opened = open(file);
  EXPECT_TRUE(opened.book) << opened.error;
  if (!opened.book) return {};
  return cells_of(opened.book.get());
}

// Wraps the records as the only sheet, named "Sheet1", in a workbook stream placed inside a
// compound file.
Bytes one_sheet(const Bytes& records, const Bytes& globals = {}) {
  return compound(workbook({{"Sheet1", records}}, globals));
}

// An SST record split into segments: each segment after the first becomes a CONTINUE.
Bytes sst(std::uint32_t count, const std::vector<Bytes>& segments) {
  // Both counts are the same value; the first segment follows them in the SST record itself.
  Bytes head;
  put32(head, count);
  put32(head, count);
  append(head, segments[0]);
  Bytes out = record(0x00FC, head);
  // 0x003C is the CONTINUE record, which carries each later segment.
  for (std::size_t i = 1; i < segments.size(); ++i) append(out, record(0x003C, segments[i]));
  return out;
}

TEST(XlsReaderFixtures, CellKindsAndSheetsMatchExpected) {
  for (const char* name : {"xls_basic", "xls_1904", "xls_hidden_first", "xls_formulas"}) {
    SCOPED_TRACE(name);
    std::ifstream json_in(std::string(SF9_TEST_DATA) + "/" + name + ".json");
    const auto expected = nlohmann::json::parse(json_in);
    char error[512] = "";
    BookPtr book(sf9_xls_open((std::string(SF9_TEST_DATA) + "/" + name + ".xls").c_str(), error, sizeof error));
    ASSERT_TRUE(book) << error;
    EXPECT_EQ(sf9_xls_sheet_count(book.get()), expected["sheets"].get<int>());
    EXPECT_EQ(sf9_xls_sheet_name(book.get(), 0), expected["sheet"].get<std::string>());
    EXPECT_EQ(sf9_xls_date_mode(book.get()), expected["date_mode"].get<int>());
    const Cells cells = cells_of(book.get());
    for (const auto& e : expected["cells"]) {
      // Fixture rows count from 1, as in the grid, so one is taken off to index the reader's
      // 0-based rows; the fourth element holds the expected type code.
      const auto row = e[0].get<unsigned>() - 1, col = e[1].get<unsigned>();
      const auto it = cells.find({row, col});
      ASSERT_NE(it, cells.end()) << "row " << row + 1 << " col " << col;
      EXPECT_EQ(it->second.type, e[3].get<int>()) << "row " << row + 1 << " col " << col;
    }
  }
}

TEST(XlsReaderContainer, ReadsEveryLayoutOfTheCompoundFile) {
  const Bytes small = workbook({{"Small", number(0, 0, 1.5)}});
  Bytes big_records;
  for (unsigned r = 0; r < 400; ++r) append(big_records, number(r, 1, r + 0.5));
  const Bytes big = workbook({{"Big", big_records}});
  // The size checks keep the case labels honest: small must stay under the 4096-byte small-stream
  // cut-off, and big must go over it.
  ASSERT_LT(small.size(), 4096u);
  ASSERT_GT(big.size(), 4096u);
  const struct {
    const char* what;
    Bytes file;
    unsigned cells;
  } cases[] = {
      {"small stream in the mini stream", compound(small), 1},
      {"regular sectors", compound(big), 400},
      {"4096-byte sectors", compound(big, {.sector_shift = 12}), 400},
      {"mini stream with 4096-byte sectors", compound(small, {.sector_shift = 12}), 1},
      {"allocation table listed in extra DIFAT sectors", compound(big, {.pad_sectors = 30300}), 400},
      {"stream named Book", compound(big, {.name = u"Book"}), 400},
      {"name in other letter case", compound(big, {.name = u"WORKBOOK"}), 400},
      {"a sibling in the directory tree", compound(big, {.decoy_sibling = true}), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_first_sheet(c.file).size(), c.cells);
  }
}

TEST(XlsReaderContainer, RefusesDamagedFilesWithAReason) {
  const Bytes good = compound(workbook({{"S", number(0, 0, 1)}}));
  Bytes big_records;
  for (unsigned r = 0; r < 400; ++r) append(big_records, number(r, 0, r));
  const Bytes big = compound(workbook({{"S", big_records}}));
  // Sector layout of `big` (512-byte sectors): 0 FAT, 1 directory, 2... the stream.
  auto fat_entry = [](Bytes f, std::uint32_t index, std::uint32_t value) {
    // Sector 0 holds the allocation table and begins at byte 512, right after the header, so entry
    // i sits at 512 + 4 × i.
    set32(f, 512 + 4 * index, value);
    return f;
  };
  auto header = [](Bytes f, std::size_t at, std::uint32_t value) {
    set32(f, at, value);
    return f;
  };
  auto cut = [](Bytes f, std::size_t size) {
    f.resize(size);
    return f;
  };
  // ZIP local-header signature followed by zeros, which the reader must name as a ZIP package
  // rather than as unknown data.
  Bytes zip = {'P', 'K', 3, 4, 20, 0, 0, 0};
  zip.resize(600, 0);
  Bytes renamed = big;
  // Changing the first letter of the stream name in directory entry 1 means no entry is called
  // Workbook or Book.
  renamed[1024 + 128] = 'X';  // first letter of the stream's name: directory entry 1 in sector 1
  Bytes huge_size = big;
  // Overwrites the Workbook entry's stream size with 0x7FFFFFFF, far more than the file holds.
  set32(huge_size, 1024 + 128 + 120, 0x7FFFFFFF);
  // Over 236 table sectors: 109 listed in the header, the rest in two DIFAT
  // sectors; make the first DIFAT sector link to itself.
  Bytes difat_loop = compound(workbook({{"S", big_records}}), {.pad_sectors = 30300});
  // Header bytes 44–45 give the allocation-table sector count. More than 236, that is 109 in the
  // header plus 127 in one DIFAT sector, means a second DIFAT sector is needed.
  ASSERT_GT(difat_loop[44] | (difat_loop[45] << 8), 236);
  // Header bytes 68–69 give the first DIFAT sector. Its file offset is (sector + 1) × 512, and its
  // last four bytes, at index 127, link to the next DIFAT sector. Pointing them at itself makes a
  // loop.
  const std::uint32_t difat0 = difat_loop[68] | (difat_loop[69] << 8);
  set32(difat_loop, (difat0 + 1) * 512 + 127 * 4, difat0);
  const struct {
    const char* what;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"empty file", {}, "not a legacy .xls workbook"},
      {"text file", narrow("Name,LRN\nJuan,123\n"), "not a legacy .xls workbook"},
      {"ZIP package", zip, "ZIP package"},
      {"truncated to half", cut(big, big.size() / 2), "truncated"},
      {"only the header", cut(big, 512), "beyond the end of the file"},
      {"header cut short", cut(big, 300), "not a legacy .xls workbook"},
      {"bad byte order mark", header(good, 28, 0xFFFF), "byte order"},
      {"bad sector size", header(good, 30, 0x000A), "sector size"},
      {"directory chain loops", fat_entry(big, 1, 1), "loops back to sector 1"},
      {"stream chain loops", fat_entry(big, 5, 3), "loops back to sector 3"},
      {"stream chain leaves the table", fat_entry(big, 5, 100000), "outside the allocation table"},
      {"stream chain ends early", fat_entry(big, 5, kEnd), "ends after"},
      {"no Workbook stream", renamed, "no Workbook stream"},
      {"stream larger than the file", huge_size, "more than the file holds"},
      {"DIFAT chain loops", difat_loop, "DIFAT chain loops"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto opened = open(c.file);
    EXPECT_FALSE(opened.book);
    EXPECT_NE(opened.error.find(c.reason), std::string::npos) << opened.error;
  }
}

TEST(XlsReaderWorkbook, RefusesWorkbooksItCannotRead) {
  // The record held in filepass marks the workbook as encrypted; a two-byte zero body is enough
  // for the reader to refuse it.
  Bytes filepass = record(0x002F, {0, 0});
  const struct {
    const char* what;
    Bytes stream;
    const char* reason;
  } cases[] = {
      {"Excel 95", [] { Bytes b = bof(0x0005, 0x0500); append(b, eof()); return b; }(), "Excel 5.0/95"},
      {"Excel 4", record(0x0409, {0, 0, 0x10, 0}), "Excel 2, 3 or 4"},
      {"password", workbook({{"S", {}}}, filepass), "encrypted"},
      {"no BOF", record(0x0203, Bytes(14, 0)), "does not begin with a BOF"},
      {"sheet first", [] { Bytes b = bof(0x0010); append(b, eof()); return b; }(), "globals"},
      {"record longer than the stream", [] { Bytes b = bof(0x0005); append(b, {0xFC, 0, 0xFF, 0x20, 1}); return b; }(),
       "claims 8447 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto opened = open(compound(c.stream));
    EXPECT_FALSE(opened.book);
    EXPECT_NE(opened.error.find(c.reason), std::string::npos) << opened.error;
  }
}

TEST(XlsReaderWorkbook, CountsWorksheetsOnlyAndKeepsHiddenOnes) {
  // The chart (type 2) is left out of the count. The hidden sheet stays and keeps its place, so
  // indexes 0 and 1 are Hidden and Shown.
  const auto opened = open(compound(workbook({
      {"Chart1", {}, 2},
      {"Hidden", label(0, 0, ustr("h")), 0, true},
      {"Shown", label(0, 0, ustr("s"))},
  })));
  ASSERT_TRUE(opened.book) << opened.error;
  EXPECT_EQ(sf9_xls_sheet_count(opened.book.get()), 2);
  EXPECT_STREQ(sf9_xls_sheet_name(opened.book.get(), 0), "Hidden");
  EXPECT_STREQ(sf9_xls_sheet_name(opened.book.get(), 1), "Shown");
  EXPECT_EQ(sf9_xls_sheet_name(opened.book.get(), 2), nullptr);
  EXPECT_EQ(cells_of(opened.book.get(), 0).at({0, 0}).text, "h");
  EXPECT_EQ(cells_of(opened.book.get(), 1).at({0, 0}).text, "s");
  char error[256] = "";
  // Reading a sheet index past the count returns null with a sentence naming the index.
  EXPECT_EQ(sf9_xls_sheet_read(opened.book.get(), 5, error, sizeof error), nullptr);
  EXPECT_STREQ(error, "there is no sheet 5");
}

TEST(XlsReaderStrings, SharedStringsAcrossContinueRecords) {
  // String 0 "ABCDEF" starts 1 byte wide and goes on 2 bytes wide after the
  // CONTINUE's option byte; string 1 carries 2 formatting runs and 3 bytes of
  // phonetic data that themselves cross into the next CONTINUE; string 2 starts
  // right at a CONTINUE, header included (no option byte then); string 3 is
  // cut between header and characters, so its characters open with an option
  // byte.
  Bytes p0 = {6, 0, 0};
  append(p0, narrow("ABC"));
  Bytes p1 = {1};
  append(p1, wide(u"DĒF"));
  append(p1, {2, 0, 0x0C, 2, 0, 3, 0, 0, 0});  // cch 2, options rich + ext, 2 runs, 3 bytes ext
  append(p1, narrow("xy"));
  append(p1, Bytes(5, 0xAA));  // first 5 of the 8 run bytes
  Bytes p2(3, 0xAA);           // rest of the runs
  append(p2, {1, 2, 3});       // phonetic data
  Bytes p3 = ustr16(u"日本");
  append(p3, {3, 0, 0});  // string 3's header: 3 characters, 1 byte wide
  Bytes p4 = {1};
  append(p4, wide(u"Ñoñ"));
  const Bytes globals = sst(4, {p0, p1, p2, p3, p4});
  Bytes cells;
  for (unsigned i = 0; i < 4; ++i) append(cells, label_sst(i, 0, i));
  const Cells got = read_first_sheet(one_sheet(cells, globals));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got.at({0, 0}).text, "ABCDĒF");
  EXPECT_EQ(got.at({1, 0}).text, "xy");
  EXPECT_EQ(got.at({2, 0}).text, "日本");
  EXPECT_EQ(got.at({3, 0}).text, "Ñoñ");
}

TEST(XlsReaderStrings, DamagedSharedStringsFail) {
  // Its header promises 5 one-byte characters, but the record ends after 2.
  Bytes runs_past = {5, 0, 0};
  append(runs_past, narrow("AB"));  // 5 characters promised, 2 there
  // Two characters, option byte 1 (two bytes each), then one byte. The CONTINUE's leading zero
  // then sits where the second byte of the first character should be.
  Bytes split_char = {2, 0, 1, 0x41};  // a two-byte character cut by the CONTINUE
  const struct {
    const char* what;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"string past the record", one_sheet({}, sst(1, {runs_past})), "runs past the end"},
      {"character split", one_sheet({}, sst(1, {split_char, {0x00, 0x42, 0x00}})), "split between CONTINUE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto opened = open(c.file);
    EXPECT_FALSE(opened.book);
    EXPECT_NE(opened.error.find(c.reason), std::string::npos) << opened.error;
  }
  // A table that claims more strings than it holds keeps those it has.
  const Cells got = read_first_sheet(one_sheet(label_sst(0, 0, 0), sst(1000, {ustr("only")})));
  EXPECT_EQ(got.at({0, 0}).text, "only");
  // A cell that points past the table fails when its sheet is read.
  auto opened = open(one_sheet(label_sst(2, 1, 7), sst(1, {ustr("only")})));
  ASSERT_TRUE(opened.book);
  char error[256] = "";
  EXPECT_EQ(sf9_xls_sheet_read(opened.book.get(), 0, error, sizeof error), nullptr);
  EXPECT_STREQ(error, "sheet 'Sheet1': cell B3 refers to shared string 7, but the table holds 1");
}

TEST(XlsReaderCells, EveryRecordKindGivesItsValue) {
  Bytes r;
  append(r, number(0, 0, 12.5));
  // In an RK value, bit 1 marks a whole number in the upper 30 bits and bit 0 means divide by 100.
  // So (12345 << 2) | 3 gives 123.45, and 0x3FF80000 alone holds the top 32 bits of the double
  // 1.5.
  append(r, rk(0, 1, (123u << 2) | 2));                          // whole number
  append(r, rk(0, 2, (12345u << 2) | 3));                        // whole number / 100
  append(r, rk(0, 3, 0x3FF80000u));                              // top of the double 1.5
  append(r, rk(0, 4, 0x3FF80000u | 1));                          // 1.5 / 100
  // -7 × 4 in two's complement keeps the sign in the upper 30 bits, so the whole-number RK decodes
  // to -7.
  append(r, rk(0, 5, static_cast<std::uint32_t>(-7 * 4) | 2));  // negative whole number
  {
    Bytes b;
    // A record of three RK values at row 1, columns 2 to 4, each preceded by a 16-bit XF index and
    // closed by the last column, 4.
    put16(b, 1);  // row
    put16(b, 2);  // first column
    for (std::uint32_t v : {10u, 20u, 30u}) {
      put16(b, 0);
      put32(b, (v << 2) | 2);
    }
    put16(b, 4);  // last column
    append(r, record(0x00BD, b));
  }
  append(r, label(2, 0, ustr("label")));
  append(r, label(2, 1, ustr16(u"ラベル")));
  // A cell head, the text "rich" and a trailing 16-bit zero. It must read as plain text.
  append(r, record(0x00D6, [] { Bytes b = cell_head(2, 2, 0); append(b, ustr("rich")); put16(b, 0); return b; }()));
  append(r, bool_err(3, 0, 1, false));
  append(r, bool_err(3, 1, 0, false));
  append(r, bool_err(3, 2, 0x07, true));
  append(r, bool_err(3, 3, 0x2A, true));
  // An error code the reader does not recognise becomes the text "#ERROR!".
  append(r, bool_err(3, 4, 0x99, true));
  append(r, formula(4, 0, formula_number(2.25)));
  // The formula's result type is text, and the text comes from the STRING record that follows. The
  // SHRFMLA record placed in between must not break that pairing.
  append(r, formula(4, 1, formula_special(0, 0)));
  append(r, record(0x04BC, Bytes(10, 0)));  // SHRFMLA may come before the STRING
  append(r, record(0x0207, ustr("result")));
  append(r, formula(4, 2, formula_special(1, 1)));
  // The formula_special kinds as the expectations show them: 0 is text, 1 a boolean, 2 an error
  // code (0x0F gives #VALUE!) and 3 empty text.
  append(r, formula(4, 3, formula_special(2, 0x0F)));
  append(r, formula(4, 4, formula_special(3, 0)));
  // With no STRING record following, this cell is absent from the result; the size check below
  // confirms it.
  append(r, formula(4, 5, formula_special(0, 0)));  // its STRING record is missing
  append(r, number(4, 6, 1));
  // BLANK and MULBLANK (row 5, columns 1 to 3) carry only formatting, so none of these cells
  // appears in the result.
  append(r, record(0x0201, cell_head(5, 0, 0)));  // BLANK
  {
    Bytes b = cell_head(5, 1, 0);
    put16(b, 0);
    put16(b, 3);
    append(r, record(0x00BE, b));  // MULBLANK
  }
  const Cells got = read_first_sheet(one_sheet(r));
  const struct {
    unsigned row, col;
    int type;
    std::string text;
    double number;
  } expected[] = {
      {0, 0, SF9_XLS_NUMBER, "", 12.5},     {0, 1, SF9_XLS_NUMBER, "", 123},
      {0, 2, SF9_XLS_NUMBER, "", 123.45},   {0, 3, SF9_XLS_NUMBER, "", 1.5},
      {0, 4, SF9_XLS_NUMBER, "", 0.015},    {0, 5, SF9_XLS_NUMBER, "", -7},
      {1, 2, SF9_XLS_NUMBER, "", 10},       {1, 3, SF9_XLS_NUMBER, "", 20},
      {1, 4, SF9_XLS_NUMBER, "", 30},       {2, 0, SF9_XLS_TEXT, "label", 0},
      {2, 1, SF9_XLS_TEXT, "ラベル", 0},     {2, 2, SF9_XLS_TEXT, "rich", 0},
      {3, 0, SF9_XLS_BOOLEAN, "TRUE", 0},   {3, 1, SF9_XLS_BOOLEAN, "FALSE", 0},
      {3, 2, SF9_XLS_ERROR, "#DIV/0!", 0},  {3, 3, SF9_XLS_ERROR, "#N/A", 0},
      {3, 4, SF9_XLS_ERROR, "#ERROR!", 0},  {4, 0, SF9_XLS_NUMBER, "", 2.25},
      {4, 1, SF9_XLS_TEXT, "result", 0},    {4, 2, SF9_XLS_BOOLEAN, "TRUE", 0},
      {4, 3, SF9_XLS_ERROR, "#VALUE!", 0},  {4, 4, SF9_XLS_TEXT, "", 0},
      {4, 6, SF9_XLS_NUMBER, "", 1},
  };
  // The size comparison catches any extra cell, such as the formula without its STRING or the
  // blanks.
  EXPECT_EQ(got.size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE(testing::Message() << "row " << e.row << " col " << e.col);
    const auto it = got.find({e.row, e.col});
    ASSERT_NE(it, got.end());
    EXPECT_EQ(it->second.type, e.type);
    EXPECT_EQ(it->second.text, e.text);
    EXPECT_DOUBLE_EQ(it->second.number, e.number);
  }
}

TEST(XlsReaderCells, SheetShapeNestingAndRepeats) {
  // DIMENSIONS claims 40 rows and 12 columns. The cell at row 50 grows the row count to 51, while
  // the column count stays 12 and the cell at column 300 is dropped.
  Bytes r = dimensions(40, 12);
  append(r, number(0, 0, 1));
  append(r, number(0, 0, 2));     // the same cell again: the later one wins
  append(r, number(2, 300, 5));   // beyond column IV: no BIFF8 sheet has it
  // Records from this BOF to its EOF belong to the embedded chart and are skipped, so the 99 at
  // (1,1) never shows.
  append(r, bof(0x0020));         // an embedded chart's own records
  append(r, number(1, 1, 99));
  append(r, eof());
  append(r, number(50, 3, 4));    // beyond what DIMENSIONS claims
  auto opened = open(one_sheet(r));
  ASSERT_TRUE(opened.book) << opened.error;
  char error[256] = "";
  const sf9_xls_sheet* sheet = sf9_xls_sheet_read(opened.book.get(), 0, error, sizeof error);
  ASSERT_NE(sheet, nullptr) << error;
  EXPECT_EQ(sf9_xls_sheet_rows(sheet), 51u);
  EXPECT_EQ(sf9_xls_sheet_cols(sheet), 12u);
  const Cells got = cells_of(opened.book.get());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got.at({0, 0}).number, 2);
  EXPECT_EQ(got.at({50, 3}).number, 4);
  sf9_xls_cell cell;
  // A position far outside the sheet reports empty and still gets a valid empty text.
  EXPECT_EQ(sf9_xls_cell_get(sheet, 70000, 0, &cell), SF9_XLS_EMPTY);
  EXPECT_STREQ(cell.text, "");
  // A second read answers the same sheet.
  EXPECT_EQ(sf9_xls_sheet_read(opened.book.get(), 0, error, sizeof error), sheet);
}

TEST(XlsReaderCells, DateCellsAreToldByTheirFormat) {
  const struct {
    const char* format;  // nullptr: a built-in format index without a FORMAT record
    unsigned index;
    bool date;
  } cases[] = {
      {nullptr, 14, true},   {nullptr, 22, true},    {nullptr, 45, true},   {nullptr, 47, true},
      {nullptr, 0, false},   {nullptr, 2, false},    {nullptr, 13, false},  {nullptr, 23, false},
      {nullptr, 49, false},  {"yyyy-mm-dd", 164, true}, {"d-mmm-yy", 165, true}, {"h:mm AM/PM", 166, true},
      {"[$-409]mmmm d, yyyy;@", 167, true}, {"[h]:mm:ss", 168, true}, {"0.00%", 169, false},
      {"General", 170, false}, {"@", 171, false},   {"\"day\" 0", 172, false}, {"[Red]0.00", 173, false},
      {"#,##0.00_);(#,##0.00)", 174, false}, {"\\d0", 175, false}, {"0\" hrs\"", 176, false},
      {"yy0000", 177, false},  {"dd/mm/yyyy hh:mm:ss.000", 178, true},
      // An index Excel treats as a date, redefined by the workbook as a number format.
      {"0.0", 20, false},
  };
  Bytes globals;
  // Only custom formats get FORMAT records; a null format tests the reader's own list of built-in
  // indexes.
  for (const auto& c : cases)
    if (c.format != nullptr) append(globals, format_rec(c.index, c.format));
  Bytes cells;
  // XF i refers to case i's format index, and cell i uses XF i, so each row tests exactly one
  // format.
  for (unsigned i = 0; i < std::size(cases); ++i) {
    append(globals, xf_rec(cases[i].index));
    append(cells, number(i, 0, 40000, i));
  }
  // XF 999 does not exist, so the cell falls back to a plain number instead of failing.
  append(cells, number(std::size(cases), 0, 40000, 999));  // no such XF: a plain number
  const Cells got = read_first_sheet(one_sheet(cells, globals));
  for (unsigned i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].format ? cases[i].format : std::to_string(cases[i].index).c_str());
    EXPECT_EQ(got.at({i, 0}).type, cases[i].date ? SF9_XLS_DATE : SF9_XLS_NUMBER);
  }
  EXPECT_EQ(got.at({static_cast<unsigned>(std::size(cases)), 0}).type, SF9_XLS_NUMBER);
}

TEST(XlsReaderDates, ConversionTable) {
  using T = std::tuple<int, int, int, int, int, int>;
  const struct {
    double value;
    int mode;
    int status;
    T expected;
  } cases[] = {
      {0.0, 0, SF9_XLS_DATE_OK, {0, 0, 0, 0, 0, 0}},
      {-0.0, 1, SF9_XLS_DATE_OK, {0, 0, 0, 0, 0, 0}},
      {0.5, 0, SF9_XLS_DATE_OK, {0, 0, 0, 12, 0, 0}},
      {0.75, 1, SF9_XLS_DATE_OK, {0, 0, 0, 18, 0, 0}},
      {1e-9, 0, SF9_XLS_DATE_OK, {0, 0, 0, 0, 0, 0}},
      {40241.0, 0, SF9_XLS_DATE_OK, {2010, 3, 4, 0, 0, 0}},
      {40241.75, 0, SF9_XLS_DATE_OK, {2010, 3, 4, 18, 0, 0}},
      {38779.0, 1, SF9_XLS_DATE_OK, {2010, 3, 4, 0, 0, 0}},
      {61.0, 0, SF9_XLS_DATE_OK, {1900, 3, 1, 0, 0, 0}},
      {30.0, 1, SF9_XLS_DATE_OK, {1904, 1, 31, 0, 0, 0}},
      {1.0, 1, SF9_XLS_DATE_OK, {1904, 1, 2, 0, 0, 0}},
      {0.99999999, 1, SF9_XLS_DATE_OK, {1904, 1, 2, 0, 0, 0}},  // 86400 seconds roll into the next day
      {60.99999999, 0, SF9_XLS_DATE_OK, {1900, 3, 1, 0, 0, 0}},
      {36585.0, 0, SF9_XLS_DATE_OK, {2000, 2, 29, 0, 0, 0}},
      // Seconds round half to even.
      {0.5 / 86400, 0, SF9_XLS_DATE_OK, {0, 0, 0, 0, 0, 0}},
      {2.5 / 86400, 0, SF9_XLS_DATE_OK, {0, 0, 0, 0, 0, 2}},
      {3.5 / 86400, 0, SF9_XLS_DATE_OK, {0, 0, 0, 0, 0, 4}},
      {2958465.0, 0, SF9_XLS_DATE_OK, {9999, 12, 31, 0, 0, 0}},
      {2957003.0, 1, SF9_XLS_DATE_OK, {9999, 12, 31, 0, 0, 0}},
      {2958466.0, 0, SF9_XLS_DATE_TOO_LARGE, {}},
      {2957004.0, 1, SF9_XLS_DATE_TOO_LARGE, {}},
      {2958465.999999999, 0, SF9_XLS_DATE_TOO_LARGE, {}},
      {1e300, 0, SF9_XLS_DATE_TOO_LARGE, {}},
      {30.0, 0, SF9_XLS_DATE_AMBIGUOUS, {}},
      {1.0, 0, SF9_XLS_DATE_AMBIGUOUS, {}},
      {60.0, 0, SF9_XLS_DATE_AMBIGUOUS, {}},
      {0.99999999, 0, SF9_XLS_DATE_AMBIGUOUS, {}},
      {-1.0, 0, SF9_XLS_DATE_NEGATIVE, {}},
      {-0.5, 1, SF9_XLS_DATE_NEGATIVE, {}},
      {NAN, 0, SF9_XLS_DATE_NOT_FINITE, {}},
      {INFINITY, 1, SF9_XLS_DATE_NOT_FINITE, {}},
      {40000.0, 2, SF9_XLS_DATE_BAD_MODE, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " mode " << c.mode);
    // Filled with -1 so a refused conversion can be shown to leave the output untouched.
    sf9_xls_datetime dt{-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(sf9_xls_date(c.value, c.mode, &dt), c.status);
    if (c.status == SF9_XLS_DATE_OK)
      EXPECT_EQ(T(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second), c.expected);
    else
      EXPECT_EQ(dt.year, -1);  // untouched
  }
}

TEST(XlsReaderFace, NullsAndTinyBuffersAreSafe) {
  char tiny[4];
  // The four-byte buffer receives the first three characters of the error plus its terminating
  // null, "no ".
  EXPECT_EQ(sf9_xls_open(nullptr, tiny, sizeof tiny), nullptr);
  EXPECT_STREQ(tiny, "no ");
  EXPECT_EQ(sf9_xls_open_memory(nullptr, 0, nullptr, 0), nullptr);
  EXPECT_EQ(sf9_xls_sheet_count(nullptr), 0);
  EXPECT_EQ(sf9_xls_sheet_name(nullptr, 0), nullptr);
  EXPECT_EQ(sf9_xls_sheet_rows(nullptr), 0u);
  EXPECT_EQ(sf9_xls_cell_get(nullptr, 0, 0, nullptr), SF9_XLS_EMPTY);
  sf9_xls_close(nullptr);
  // The version this library reports must equal the one in the header it was built with.
  EXPECT_EQ(sf9_xls_api_version(), SF9_XLS_API_VERSION);
}

}  // namespace
}  // namespace sf9::xls_test
