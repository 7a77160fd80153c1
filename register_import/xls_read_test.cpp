// _read_xls: the first sheet of an .xls workbook into the cell grid, the
// teacher's sentences, and the loading of the outside reader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/system/library.h"
#include "base/testing/test_folder.h"
#include "base/testing/bounded_run.h"
#include "register_import/cell_grid.h"
#include "register_import/register_import.h"
#include "register_import/xls_read.h"
#include "xls_test_files.h"

namespace sf9::register_import {
namespace {
namespace fs = std::filesystem;
using namespace sf9::xls_test;

// Expected text of the Sf1Error raised when the outside reader cannot be found or loaded; the
// loader tests compare whole messages against it.
const std::string kMissing =
    "The .xls reader is missing from this build. Save the register as .xlsx in Excel and try again.";
// Prefix of every sentence for a file the reader refuses to open; the reason follows it, so the
// tests check the prefix and then search for the reason.
const std::string kCannotOpen = "That file could not be opened as a spreadsheet: ";

// Writes bytes to dir/name and returns the path, so a case can build a file inline; calling it
// again with the same name overwrites the earlier file.
fs::path write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  const fs::path path = dir / name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return path;
}

// One grid entry as plain values, so a whole grid can be compared against a vector literal with
// EXPECT_EQ.
struct GridCell {
  int row, col;
  std::string text;
  bool operator==(const GridCell&) const = default;
};

// Copies the grid's entries in the order the grid yields them, so the comparisons also check that
// order.
std::vector<GridCell> entries(const CellGrid& grid) {
  std::vector<GridCell> out;
  for (const auto& e : grid.entries()) out.push_back({e.row, e.col, e.text()});
  return out;
}

// Found by GoogleTest through argument-dependent lookup, so a failing comparison prints cells as
// (row, col, 'text') instead of raw bytes.
void PrintTo(const GridCell& c, std::ostream* os) { *os << "(" << c.row << ", " << c.col << ", '" << c.text << "')"; }

// The message of whatever _read_xls throws, and whether it was an Sf1Error.
struct Thrown {
  // True only when the exception was an Sf1Error, the kind that carries a sentence meant for the
  // teacher; any other std::exception leaves it false.
  bool sf1 = false;
  std::string what;
};
// Returns {false, "(no failure)"} when _read_xls does not throw, so a test that expects a sentence
// fails on both the flag and the message.
Thrown failure_of(const fs::path& path) {
  try {
    _read_xls(path.string());
  } catch (const Sf1Error& e) {
    return {true, e.what()};
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
  return {false, "(no failure)"};
}

TEST(ReadXls, FixturesGiveTheirExpectedGrids) {
  // Each fixture has a JSON twin holding the first sheet's name and its cells as [row, col, text]
  // triples.
  for (const char* name : {"xls_basic", "xls_1904", "xls_hidden_first", "xls_formulas"}) {
    SCOPED_TRACE(name);
    std::ifstream json_in(std::string(SF9_TEST_DATA) + "/" + name + ".json");
    const auto expected = nlohmann::json::parse(json_in);
    std::vector<GridCell> want;
    for (const auto& e : expected["cells"])
      want.push_back({e[0].get<int>(), e[1].get<int>(), e[2].get<std::string>()});
    // _read_xls returns the first sheet's name together with its cell grid.
    const auto [sheet, grid] = _read_xls(std::string(SF9_TEST_DATA) + "/" + name + ".xls");
    EXPECT_EQ(sheet, expected["sheet"].get<std::string>());
    EXPECT_EQ(entries(grid), want);
  }
}

TEST(ReadXls, CellValuesBecomeGridText) {
  const base::testing::TempFolder dir("xls-values");
  // XF records are numbered in the order they are appended below: XF 0 uses custom format 164 (a
  // date format), and XF 1 uses format 0.
  const unsigned kIso = 0, kPlain = 1;  // XF indexes: a date format and General
  Bytes globals = format_rec(164, "yyyy-mm-dd");
  append(globals, xf_rec(164));
  append(globals, xf_rec(0));
  Bytes shared_head;
  // Header of the shared string table: total and unique string counts, both 5, matching the five
  // strings appended next at indexes 0 to 4.
  put32(shared_head, 5);
  put32(shared_head, 5);
  const std::string long_text = "  " + std::string(300, 'L') + " ";
  // Index 1 mixes an ideographic space, a no-break space and a tab, so trimming has to go beyond
  // ASCII white space; index 4 is 300 letters wrapped in spaces.
  for (const Bytes& s : {ustr("   "), ustr16(u"\u3000 Juan\u00A0\t"), ustr(""), ustr("x"), ustr(long_text)}) append(shared_head, s);
  append(globals, record(0x00FC, shared_head));
  const struct {
    const char* what;
    Bytes cell;  // one record for row 0, column 0
    std::optional<std::string> text;
  } cases[] = {
      {"date 4 March 2010", number(0, 0, 40241, kIso), "2010-03-04"},
      {"date and time", number(0, 0, 40241.6, kIso), "2010-03-04"},
      {"time only: present, empty", number(0, 0, 0.5, kIso), ""},
      {"date 0: present, empty", number(0, 0, 0, kIso), ""},
      {"date 30, refused as ambiguous", number(0, 0, 30, kIso), "30.0"},
      {"date 30.25, refused", number(0, 0, 30.25, kIso), "30.25"},
      {"negative date, refused", number(0, 0, -2, kIso), "-2.0"},
      {"date too large, refused", number(0, 0, 3e6, kIso), "3000000.0"},
      {"date from RK", rk(0, 0, (40241u << 2) | 2, kIso), "2010-03-04"},
      {"date from a formula", formula(0, 0, formula_number(40241), kIso), "2010-03-04"},
      {"whole number", number(0, 0, 42.0, kPlain), "42"},
      {"fraction", number(0, 0, 0.5, kPlain), "0.5"},
      {"LRN as a number", number(0, 0, 123456789012.0, kPlain), "123456789012"},
      {"small number", number(0, 0, 1e-05, kPlain), "1e-05"},
      {"huge whole number", number(0, 0, 1e20, kPlain), "100000000000000000000"},
      {"negative zero", number(0, 0, -0.0, kPlain), "0"},
      {"not a number", number(0, 0, NAN, kPlain), "nan"},
      {"infinity", number(0, 0, -INFINITY, kPlain), "-inf"},
      {"white space only: present, empty", label_sst(0, 0, 0), ""},
      {"trimmed of Unicode white space", label_sst(0, 0, 1), "Juan"},
      {"empty text: absent", label_sst(0, 0, 2), std::nullopt},
      {"label", label(0, 0, ustr("  Dela Cruz ")), "Dela Cruz"},
      {"long shared text, trimmed", label_sst(0, 0, 4), std::string(300, 'L')},
      {"long label, trimmed", label(0, 0, ustr(long_text)), std::string(300, 'L')},
      {"boolean", bool_err(0, 0, 1, false), "TRUE"},
      {"error", bool_err(0, 0, 0x07, true), "#DIV/0!"},
      {"formula text", [] { Bytes b = formula(0, 0, formula_special(0, 0)); append(b, record(0x0207, ustr(" r "))); return b; }(), "r"},
      {"formula empty text: absent", formula(0, 0, formula_special(3, 0)), std::nullopt},
      {"blank: absent", record(0x0201, cell_head(0, 0, kPlain)), std::nullopt},
  };
  // Each case writes a one-cell workbook into the same file name. A refused date falls back to
  // number text, which keeps a trailing ".0" ("30.0"), while a plain whole number does not ("42").
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = write(dir, "cell.xls", compound(workbook({{"Sheet", c.cell}}, globals)));
    const auto [sheet, grid] = _read_xls(path.string());
    EXPECT_EQ(sheet, "Sheet");
    // A nullopt case expects an empty grid, because empty text and blanks leave no entry at all.
    if (!c.text) {
      EXPECT_EQ(grid.size(), 0u);
      continue;
    }
    ASSERT_EQ(grid.size(), 1u);
    // The record's row 0 becomes grid row 1 while column 0 stays 0: grid rows count from 1 and
    // columns from 0.
    EXPECT_EQ(entries(grid)[0], (GridCell{1, 0, *c.text}));
  }
  // A long shared string is trimmed once and shown trimmed in every cell.
  Bytes cells = label_sst(0, 0, 4);
  // Three cells share string 4. Each must show the same trimmed 300 letters.
  append(cells, label_sst(0, 1, 4));
  append(cells, label_sst(1, 0, 4));
  const auto [sheet, grid] = _read_xls(write(dir, "cells.xls", compound(workbook({{"Sheet", cells}}, globals))).string());
  const std::string trimmed(300, 'L');
  EXPECT_EQ(entries(grid), (std::vector<GridCell>{{1, 0, trimmed}, {1, 1, trimmed}, {2, 0, trimmed}}));
}

TEST(ReadXls, DatesFollowTheWorkbooksDateMode) {
  const base::testing::TempFolder dir("xls-mode");
  // The DATEMODE payload {1, 0} selects the 1904 system. XF 0 then uses built-in format 14, so
  // both numbers below are read as dates.
  Bytes globals = record(0x0022, {1, 0});  // DATEMODE: days count from 1904
  append(globals, xf_rec(14));
  // In the 1904 system day 0 is 1 January 1904, so 30 gives 31 January. 38779 plus the 1462-day
  // gap between the two systems is 40241, which gives 2010-03-04.
  Bytes cells = number(0, 0, 30, 0);
  append(cells, number(0, 1, 38779, 0));
  const auto [sheet, grid] = _read_xls(write(dir, "m.xls", compound(workbook({{"S", cells}}, globals))).string());
  EXPECT_EQ(entries(grid), (std::vector<GridCell>{{1, 0, "1904-01-31"}, {1, 1, "2010-03-04"}}));
}

TEST(ReadXls, GridIsInRowOrderWhateverTheRecordOrder) {
  const base::testing::TempFolder dir("xls-order");
  // Records are given out of order, (4,2), (0,7), (0,1), (4,0), and the grid must come back sorted
  // by row and then by column.
  Bytes cells = label(4, 2, ustr("c"));
  append(cells, label(0, 7, ustr("b")));
  append(cells, label(0, 1, ustr("a")));
  append(cells, label(4, 0, ustr("d")));
  const auto [sheet, grid] = _read_xls(write(dir, "o.xls", compound(workbook({{"S", cells}}))).string());
  EXPECT_EQ(entries(grid), (std::vector<GridCell>{{1, 1, "a"}, {1, 7, "b"}, {5, 0, "d"}, {5, 2, "c"}}));
}

TEST(ReadXls, FilesThatCannotBeOpenedGiveTheOpenSentence) {
  const base::testing::TempFolder dir("xls-open");
  // Begins with the ZIP local-header signature, the shape of an .xlsx renamed to .xls.
  Bytes zip = {'P', 'K', 3, 4};
  zip.resize(2048, 0);
  const Bytes good = compound(workbook({{"S", number(0, 0, 1)}}));
  Bytes corrupt = good;
  // Zeroing the first byte breaks the compound file's signature.
  corrupt[0] = 0;
  Bytes big_records;
  for (unsigned r = 0; r < 400; ++r) append(big_records, number(r, 0, r));
  // With 400 number records the workbook is larger than the mini stream can hold, so cutting the
  // file in half cuts through the stream's regular sectors.
  Bytes truncated = compound(workbook({{"S", big_records}}));
  truncated.resize(truncated.size() / 2);
  const struct {
    const char* what;
    fs::path path;
    const char* reason;
  } cases[] = {
      {"missing file", dir / "absent.xls", "No such file or directory"},
      {"a ZIP package named .xls", write(dir, "zip.xls", zip), "ZIP package"},
      {"corrupt compound file", write(dir, "corrupt.xls", corrupt), "not a legacy .xls workbook"},
      {"truncated file", write(dir, "truncated.xls", truncated), "truncated"},
      {"a folder", dir, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Thrown t = failure_of(c.path);
    EXPECT_TRUE(t.sf1);
    EXPECT_EQ(t.what.rfind(kCannotOpen, 0), 0u) << t.what;
    EXPECT_NE(t.what.find(c.reason), std::string::npos) << t.what;
  }
}

TEST(ReadXls, WorkbookWithoutWorksheetsHasNoSheets) {
  const base::testing::TempFolder dir("xls-nosheets");
  // The first workbook has no sheets at all. The second holds only a sheet of type 2, which is not
  // counted as a worksheet, so both must give the same sentence.
  for (const auto& sheets : {std::vector<TestSheet>{}, std::vector<TestSheet>{{"Chart1", {}, 2}}}) {
    const Thrown t = failure_of(write(dir, "n.xls", compound(workbook(sheets))));
    EXPECT_TRUE(t.sf1);
    EXPECT_EQ(t.what, "That workbook has no sheets in it.");
  }
}

TEST(ReadXls, DamagedSheetPassesOnAsTheReadersFailure) {
  const base::testing::TempFolder dir("xls-damaged");
  // Without a shared string table, a reference to string 3 makes the reader fail on the sheet.
  // That failure passes through as a plain exception, not as a sentence.
  const Thrown t = failure_of(write(dir, "d.xls", compound(workbook({{"SF1", label_sst(0, 0, 3)}}))));
  EXPECT_FALSE(t.sf1);
  EXPECT_EQ(t.what, "sheet 'SF1': cell A1 refers to shared string 3, but the table holds 0");
}

TEST(ReadXlsLoader, MissingReaderGivesItsSentenceAndIsLookedForAgain) {
  const base::testing::TempFolder dir("xls-loader");
  const fs::path book = write(dir, "b.xls", compound(workbook({{"S", number(0, 0, 7)}})));
  const fs::path empty = dir / "empty";
  fs::create_directories(empty);
  // Pointing the loader at an empty folder also drops any reader already loaded, so this call has
  // to search again.
  _set_xls_reader_dir(empty.string());
  Thrown t = failure_of(book);
  EXPECT_TRUE(t.sf1);
  EXPECT_EQ(t.what, kMissing);
  // A file of that name that is no library counts as missing too.
  const std::string reader = base::library_file_name("xls");
  // base::library_file_name gives the platform's file name for the reader library. A text file
  // under that name must fail to load without being remembered.
  std::ofstream(empty / reader) << "not a library";
  t = failure_of(book);
  EXPECT_TRUE(t.sf1);
  EXPECT_EQ(t.what, kMissing);
  // Once the reader is there, the next call finds it: a failed load was not remembered.
  fs::copy_file(fs::path(SF9_OUT_DIR) / reader, empty / reader, fs::copy_options::overwrite_existing);
  const auto [sheet, grid] = _read_xls(book.string());
  EXPECT_EQ(entries(grid), (std::vector<GridCell>{{1, 0, "7"}}));
  // Restores the default folder so later tests find the reader beside this library.
  _set_xls_reader_dir(std::nullopt);
}

TEST(ReadXlsLoader, ReaderIsFoundBesideThisLibrary) {
  // After a missing reader, going back to the default folder finds the real one.
  const base::testing::TempFolder dir("xls-beside");
  // A folder that does not exist, so the first read must report the reader as missing.
  _set_xls_reader_dir((dir / "nothing-here").string());
  const fs::path book = write(dir, "b.xls", compound(workbook({{"S", number(0, 0, 7)}})));
  EXPECT_EQ(failure_of(book).what, kMissing);
  _set_xls_reader_dir(std::nullopt);
  EXPECT_EQ(entries(_read_xls(book.string()).second), (std::vector<GridCell>{{1, 0, "7"}}));
}

// Registers past the bounds: the file's size, the sheet's cells, the grid's
// text and sizes claimed by the compound file's header. Each is refused with
// a message, quickly and within 100 MB, under the caps of in_child.
TEST(ReadXls, HostileFilesStopAtTheBounds) {
  const base::testing::TempFolder dir("xls-bounds");
  // 101 MB: a small workbook followed by zeros (sparse, so nothing is written).
  const fs::path huge = write(dir.path(), "huge.xls", compound(workbook({{"S", number(0, 0, 1)}})));
  // Grows the file to 101,000,000 bytes, well above the 16 MiB limit named in the expected
  // sentence.
  fs::resize_file(huge, 101'000'000);
  // 5.6 KB whose header moves the small-stream cut-off to 4 GiB and whose
  // stream then claims almost 4 GiB.
  Bytes liar = compound(workbook({{"S", number(0, 0, 1)}}));
  // Header offset 56 holds the small-stream cut-off. Setting it to 0xFFFFFFFF sends every stream
  // to the small-stream store.
  set32(liar, 56, 0xFFFFFFFFu);
  // Directory sector 1 starts at byte 1024 (the 512-byte header plus sector 0), entry 1 sits 128
  // bytes in, and the stream size is at offset 120 within the entry.
  set32(liar, 1024 + 128 + 120, 0xFFFFFF00u);  // directory sector 1, entry 1: the stream's size
  liar.resize(5600, 0);
  const fs::path lying = write(dir.path(), "lying.xls", liar);
  // 2000 rows of 256 number cells, eight to a MULRK record: 512,000 cells in 3 MB.
  Bytes many;
  // Each record is laid out as row, first column 0, then 256 pairs of a 16-bit XF and an RK whose
  // low bits 2 mark a whole number, then last column 255. 2000 × 256 gives 512,000 cells, past the
  // 500,000 cap.
  for (unsigned row = 0; row < 2000; ++row) {
    Bytes b;
    put16(b, row);
    put16(b, 0);
    for (unsigned col = 0; col < 256; ++col) {
      put16(b, 0);
      put32(b, (col << 2) | 2);
    }
    put16(b, 255);
    append(many, record(0x00BD, b));
  }
  const fs::path cells = write(dir.path(), "cells.xls", compound(workbook({{"S", many}})));
  // One 8000-character shared string in 2200 cells: 17.6 MB of grid text from a 40 KB file.
  Bytes sst_body;
  put32(sst_body, 1);
  put32(sst_body, 1);
  append(sst_body, ustr(std::string(8000, 'N')));
  Bytes labels;
  // 2200 cells × 8000 characters = 17,600,000 bytes, above 16 MiB (16,777,216).
  for (unsigned row = 6; row < 2206; ++row) append(labels, label_sst(row, 2, 0));
  const fs::path text = write(dir.path(), "text.xls", compound(workbook({{"S", labels}}, record(0x00FC, sst_body))));
  // The same of 8000 spaces: nothing is left after trimming, but all of it is read.
  Bytes blank_body;
  put32(blank_body, 1);
  put32(blank_body, 1);
  append(blank_body, ustr(std::string(8000, ' ')));
  const fs::path blank = write(dir.path(), "blank.xls", compound(workbook({{"S", labels}}, record(0x00FC, blank_body))));

  const struct {
    fs::path path;
    bool sentence;
    const char* expected;
  } cases[] = {
      {huge, true, "That file could not be opened as a spreadsheet: it is larger than 16 MiB"},
      {lying, true, "more than the small-stream store holds"},
      {cells, false, "holds more than 500000 cells"},
      {text, false, "holds more than 16 MiB of text"},
      {blank, false, "holds more than 16 MiB of text"},
  };
  // What reading costs, over what a child that reads nothing takes (under
  // Wine that alone is near 100 MB).
  const long idle_kib = base::testing::in_child([] { return std::string(); }).max_rss_kib;
  for (const auto& c : cases) {
    // Each case runs in a child process. The lambda returns an empty string when the failure has
    // the expected kind and text, and otherwise a line naming what was thrown instead.
    const base::testing::Outcome out = base::testing::in_child([&] {
      const Thrown thrown = failure_of(c.path);
      if (thrown.sf1 == c.sentence && thrown.what.find(c.expected) != std::string::npos) return std::string();
      return std::string(thrown.sf1 ? "a sentence: " : "a failure: ") + thrown.what;
    });
    EXPECT_TRUE(out.wanted) << c.path.filename() << ": " << out.detail;
    // Peak memory above the idle baseline must stay under 100 × 1024 KiB.
    EXPECT_LT(out.max_rss_kib - idle_kib, 100 * 1024) << c.path.filename();
  }
}

}  // namespace
}  // namespace sf9::register_import
