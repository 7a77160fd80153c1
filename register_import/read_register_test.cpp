// Reading a register: the learner scan, the answer, its sentences, and the
// fixture registers end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "base/testing/test_folder.h"
#include "register_import/grid_builder.h"
#include "register_import/register_import.h"
#include "register_import/register_parts.h"
#include "register_import/test_zip.h"

namespace sf9::register_import {
namespace {
namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testing::grid;

// The refusal sentences are compared whole. The .xls tests take kXlsMissing as the sign that the
// .xls reader is absent.
const std::string kNoLearners = "No learners were found in that file. Is it the School Form 1 or School Form 2 that LIS gave you?";
const std::string kEmpty = "That spreadsheet is empty.";
const std::string kXlsMissing = "The .xls reader is missing from this build. Save the register as .xlsx in Excel and try again.";

// Returns the Sf1Error's sentence. It returns "(no error)" when f returns normally, so a
// comparison against an expected sentence fails and shows that. Any other exception leaves this
// and fails the test.
std::string sentence_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const Sf1Error& e) {
    return e.what();
  }
  return "(no error)";
}

// The learners' (row, sex) pairs.
std::vector<std::pair<int, std::string>> rows_and_sexes(const ordered_json& result) {
  // The pairs come in the answer's order, which is row order.
  std::vector<std::pair<int, std::string>> out;
  for (const auto& l : result["learners"]) out.emplace_back(l["row"].get<int>(), l["sex"].get<std::string>());
  return out;
}

// Rows 7-25 are 19 boys and row 26 is the male total; its arrows do not stop it being a marker.
// Rows 27-44 are 18 girls, and TOTAL FEMALE ends the list before rows 46-50. That makes 19 + 18 =
// 37 learners.
TEST(ReadRegister, MaleAndFemaleBlocks) {
  CellGrid g;
  for (int row = 7; row <= 25; ++row) g.set(row, 2, "MALE LEARNER " + std::to_string(row));
  g.set(26, 2, "<=== TOTAL MALE ===>");
  for (int row = 27; row <= 44; ++row) g.set(row, 2, "FEMALE LEARNER " + std::to_string(row));
  g.set(45, 2, "TOTAL FEMALE");
  for (int row = 46; row <= 50; ++row) g.set(row, 2, "AFTER THE LIST " + std::to_string(row));
  const auto result = _read_grid("Sheet1", g);
  const auto got = rows_and_sexes(result);
  ASSERT_EQ(got.size(), 37u);
  for (std::size_t i = 0; i < 19; ++i) EXPECT_EQ(got[i], (std::pair<int, std::string>{7 + static_cast<int>(i), "M"}));
  // Index 19 is row 27, since the marker row 26 is no learner; so row = 8 + i.
  for (std::size_t i = 19; i < 37; ++i) EXPECT_EQ(got[i], (std::pair<int, std::string>{8 + static_cast<int>(i), "F"}));
}

// With no captions, column C (index 2) is read as the name column here. Each case is a whole grid
// of its own.
TEST(ReadRegister, MarkerRows) {
  const struct {
    const char* what;
    CellGrid g;
    std::vector<std::pair<int, std::string>> want;
  } cases[] = {
      {"COMBINED ends like a female total",
       grid({{"C7", "ANA"}, {"C8", "COMBINED"}, {"C9", "BEN"}}), {{7, "M"}}},
      {"TOTALS and MALE alone are ordinary rows, and learners",
       grid({{"C7", "TOTALS"}, {"C8", "MALE"}, {"C9", "ANA"}}), {{7, "M"}, {8, "M"}, {9, "M"}}},
      {"a second male total keeps the female block",
       grid({{"C7", "ANA"}, {"C8", "TOTAL MALE"}, {"C9", "BEA"}, {"C10", "Total Male"}, {"C11", "CARA"}}),
       {{7, "M"}, {9, "F"}, {11, "F"}}},
      {"without a male total everyone is male",
       grid({{"C7", "ANA"}, {"C8", "BEA"}, {"C9", "TOTAL"}}), {{7, "M"}, {8, "M"}}},
      {"a name with a comma is never a marker",
       grid({{"C7", "TOTAL, MALE"}, {"C8", "BEA"}}), {{7, "M"}, {8, "M"}}},
      {"the markers stand in the name column only",
       grid({{"C7", "ANA"}, {"A8", "TOTAL MALE"}, {"C9", "BEA"}}), {{7, "M"}, {9, "M"}}},
  };
  // Each grid is read from scratch, so the block and the has_blocks scan start afresh per case.
  for (const auto& c : cases) EXPECT_EQ(rows_and_sexes(_read_grid("S", c.g)), c.want) << c.what;
}

// Column G is index 6. A caption in row 6 decides whether it is read at all.
TEST(ReadRegister, WrittenSex) {
  // With a SEX caption the column decides when it says M or F.
  const CellGrid with_caption = grid({{"G6", "SEX"}, {"C7", "ANA"}, {"G7", "f"}, {"C8", "BEA"}, {"G8", "Female"},
                                      {"C9", "CARA"}, {"G9", "\xEF\xBD\x86"}, {"C10", "DINA"}, {"G10", " m "}, {"C11", "TOTAL MALE"},
                                      {"C12", "ELLA"}, {"G12", "M"}, {"C13", "FAYE"}});
  // Row 9's full-width f is no sex and takes the boys' block. Row 10's " m " counts after
  // trimming. Row 12's M holds against the girls' block. Row 13 has no sex cell and takes F.
  EXPECT_EQ(rows_and_sexes(_read_grid("S", with_caption)),
            (std::vector<std::pair<int, std::string>>{{7, "F"}, {8, "F"}, {9, "M"}, {10, "M"}, {12, "M"}, {13, "F"}}));
  // Without one, the fallback column G is never read.
  const CellGrid without = grid({{"C7", "ANA"}, {"G7", "F"}, {"C8", "TOTAL MALE"}, {"C9", "BEN"}, {"G9", "M"}});
  // G7 "F" and G9 "M" are ignored, so the blocks alone give M then F.
  EXPECT_EQ(rows_and_sexes(_read_grid("S", without)), (std::vector<std::pair<int, std::string>>{{7, "M"}, {9, "F"}}));
}

// A sex cell that says M, F, MALE or FEMALE (any letter case, any spacing)
// gives that sex; anything else leaves the block's. The notes quote a cell
// that held something whenever it did not give the sex, or gave the other one
// than the block.
TEST(ReadRegister, SexCellsAgainstTheirBlock) {
  // The captions in row 6 make G the sex column read by caption, so a note can be raised from it.
  enum Block { Boys, Girls, NoTotal };  // before or after the male total, or in a register without one
  const struct {
    std::string cell;
    Block block;
    const char* sex;
    std::optional<std::string> note;  // the note's sex members, when there is a note
  } cases[] = {
      {"M", Boys, "M", std::nullopt},
      {"M", Girls, "M", R"("sex_from_block":false,"sex_cell":"M")"},
      {"f", Boys, "F", R"("sex_from_block":false,"sex_cell":"f")"},
      {"f", Girls, "F", std::nullopt},
      {"f", NoTotal, "F", std::nullopt},
      {"Male", Boys, "M", std::nullopt},
      {"Male", Girls, "M", R"("sex_from_block":false,"sex_cell":"Male")"},
      {"FEMALE", Girls, "F", std::nullopt},
      {"FEMALE", NoTotal, "F", std::nullopt},
      {"fe\tmale", Girls, "F", R"("sex_from_block":true,"sex_cell":"fe\tmale")"},
      {"Female", Boys, "F", R"("sex_from_block":false,"sex_cell":"Female")"},
      {"female  ", Boys, "F", R"("sex_from_block":false,"sex_cell":"female  ")"},
      {"x", Boys, "M", R"("sex_from_block":true,"sex_cell":"x")"},
      {"x", Girls, "F", R"("sex_from_block":true,"sex_cell":"x")"},
      {"x", NoTotal, "M", R"("sex_from_block":true,"sex_cell":"x")"},
      {"", Boys, "M", R"("sex_from_block":true)"},
      {"", Girls, "F", R"("sex_from_block":true)"},
      {"MALES", Girls, "F", R"("sex_from_block":true,"sex_cell":"MALES")"},
      {"\xEF\xBD\x86", Boys, "M", R"("sex_from_block":true,"sex_cell":")" + std::string("\xEF\xBD\x86") + "\""},  // a full-width f
      // A long cell is quoted by its first 40 characters.
      {std::string(30, 'x') + "\xC3\x91" + std::string(20, 'y'), Boys, "M",
       R"("sex_from_block":true,"sex_cell":")" + std::string(30, 'x') + "\xC3\x91" + std::string(9, 'y') + "\xE2\x80\xA6\""},
  };
  for (const auto& c : cases) {
    CellGrid g = grid({{"A1", "School Form 1 (SF 1)"}, {"A6", "LRN"}, {"C6", "NAME"}, {"G6", "SEX"}});
    // A girl stands at row 8 below the marker in row 7. A boy stands at row 7 above a marker in
    // row 8. NoTotal has no marker, so no sex can go against a block.
    const int row = c.block == Girls ? 8 : 7;
    if (c.block != NoTotal) g.set(c.block == Girls ? 7 : 8, 2, "TOTAL MALE");
    // A 12-digit LRN keeps lrn_digits at 12, so only the sex can raise a note.
    g.set(row, 0, "123456789012");
    g.set(row, 2, "CRUZ, ALEX");
    g.set(row, 6, c.cell);
    const RegisterReading reading = _read_grid_noted("S", g);
    ASSERT_EQ(reading.answer["learners"].size(), 1u) << c.cell;
    EXPECT_EQ(reading.answer["learners"][0]["sex"], c.sex) << c.cell;
    // No note gives "[]". For example, "x" in the girls' block gives F from the block, with
    // sex_from_block true and the cell quoted.
    EXPECT_EQ(reading.notes.dump(),
              c.note ? R"([{"row":)" + std::to_string(row) + R"(,"lrn_digits":12,)" + *c.note + "}]" : std::string("[]"))
        << c.cell << " " << c.block;
  }
}

// Without captions, LRN, name, birth and age are read from A, C, H and J.
TEST(ReadRegister, CleaningOfLearnerCells) {
  const struct {
    const char* name;
    const char* lrn;
    const char* age;
    const char* birth;
    const char* want_name;
    const char* want_lrn;
    const char* want_age;
  } cases[] = {
      {"  DELA   CRUZ,  JUAN  ", "1234-5678-9012-34", "12 yrs", "03/04/2012", "DELA CRUZ, JUAN", "123456789012", "12"},
      {"REYES,\xC2\xA0" "ANA\tB.", "123 456", "", "", "REYES, ANA B.", "123456", ""},
      {"\xC3\x91o\xC3\xB1o", "123456789012", "1\xD9\xA2", "41702", "\xC3\x91o\xC3\xB1o", "123456789012", "1"},
      {"Lim,\xE3\x80\x80Mei", "LRN\xD9\xA1\xD9\xA2 0012", "age: 10.5", "2014-05-05", "Lim, Mei", "0012", "105"},
  };
  for (const auto& c : cases) {
    // The cleaning is traced per case. The 14 digits of "1234-5678-9012-34" are cut to 12.
    // Arabic-Indic digits are dropped, so "1" followed by one of them gives "1". The dot of "10.5"
    // is dropped, giving "105". No-break, tab and ideographic spaces collapse to one space. Birth
    // is passed through unchanged.
    const auto result = _read_grid("S", grid({{"A7", c.lrn}, {"C7", c.name}, {"H7", c.birth}, {"J7", c.age}}));
    ASSERT_EQ(result["learners"].size(), 1u) << c.name;
    const auto& l = result["learners"][0];
    EXPECT_EQ(l["name"], c.want_name);
    EXPECT_EQ(l["lrn"], c.want_lrn);
    EXPECT_EQ(l["age"], c.want_age);
    EXPECT_EQ(l["birth"], c.birth);
  }
}

// Only A-Z, a-z, Ñ and ñ count as letters, and two must stand side by side. "A B" and "éé"
// therefore fail.
TEST(ReadRegister, WhichNamesMakeALearner) {
  const struct {
    const char* name;
    bool learner;
  } cases[] = {
      {"12345", false}, {"A.", false}, {"-", false}, {"\xC3\x91.", false}, {"A B", false}, {"\xC3\xA9\xC3\xA9", false},
      {"\xC3\x91o\xC3\xB1o", true}, {"Ng", true}, {"1. Ng", true}, {"\xC3\xB1" "a", true}, {"x\xC3\x91", true},
  };
  for (const auto& c : cases) {
    // "ANCHOR" is always a learner, so the read never throws and the count is 2 or 1.
    const CellGrid g = grid({{"C7", c.name}, {"C8", "ANCHOR"}});
    EXPECT_EQ(_read_grid("S", g)["learners"].size(), c.learner ? 2u : 1u) << c.name;
  }
}

// Rows 7 to 2000 are read, both ends included. Row 6 and row 2001 are never learners.
TEST(ReadRegister, RowsScannedAreSevenTo2000) {
  CellGrid g;
  g.set(6, 2, "ROW SIX");
  g.set(7, 2, "ROW SEVEN");
  g.set(2000, 2, "ROW TWO THOUSAND");
  g.set(2001, 2, "ROW 2001");
  const auto result = _read_grid("S", g);
  EXPECT_EQ(rows_and_sexes(result), (std::vector<std::pair<int, std::string>>{{7, "M"}, {2000, "M"}}));
  // With only rows 6 and 2001 filled, the grid is not empty but no learner is found.
  EXPECT_EQ(sentence_of([] { _read_grid("S", grid({{"C6", "ROW SIX"}, {"C2001", "ROW 2001"}})); }), kNoLearners);
}

TEST(ReadRegister, Refusals) {
  // Only a grid with no cells at all gets kEmpty. Any other grid without learners gets
  // kNoLearners.
  EXPECT_EQ(sentence_of([] { _read_grid("S", CellGrid{}); }), kEmpty);
  EXPECT_EQ(sentence_of([] { _read_grid("S", grid({{"A1", "School Form 1"}, {"C3", "DELA CRUZ"}, {"C6", "NAME"}})); }), kNoLearners);
  // "123" has no letters, and TOTAL ends the list before "AFTER" is reached.
  EXPECT_EQ(sentence_of([] { _read_grid("S", grid({{"C7", "123"}, {"C8", "TOTAL"}, {"C9", "AFTER"}})); }), kNoLearners);
  // A white-space cell (kept by the .xls reader) is a cell, but no learner.
  EXPECT_EQ(sentence_of([] { _read_grid("S", grid({{"C7", ""}})); }), kNoLearners);
}

// The dumps are compared as exact text, so key order matters too. The header's keys are all
// present as "" when nothing is found.
TEST(ReadRegister, AnswerKeysAndColumns) {
  const CellGrid sf2 = grid({{"A1", "School Form 2 (SF2) Daily Attendance Report of Learners"},
                             {"C6", "LEARNER'S NAME"}, {"C8", "CRUZ, ANA"}, {"A8", "1"}, {"G8", "x"}});
  // G8 "x" is not read without a SEX caption, and the boys' block gives M. Only the name column
  // appears under "columns".
  EXPECT_EQ(_read_grid("June", sf2).dump(),
            R"({"ok":true,"sheet":"June","form":"sf2","header":{"school_id":"","region":"","division":"",)"
            R"("district":"","name":"","school_year":"","grade":"","section":""},)"
            R"("learners":[{"row":8,"name":"CRUZ, ANA","sex":"M","lrn":"","age":"","birth":""}],)"
            R"("columns":{"name":"C"}})");
  const CellGrid sf1 = grid({{"A1", "School Form 1 (SF 1)"}, {"F6", "SEX (M/F)"}, {"AB5", "LRN"}, {"C8", "CRUZ, ANA"}});
  // The LRN caption in row 5 and "SEX (M/F)" place those columns. For this SF1 sheet, birth H and
  // age J appear without captions.
  EXPECT_EQ(_read_grid("S", sf1)["columns"].dump(), R"({"lrn":"AB","name":"C","sex":"F","birth":"H","age":"J"})");
  const CellGrid sf2_with_age = grid({{"A1", "(SF2)"}, {"Q7", "AGE"}, {"C8", "CRUZ, ANA"}, {"Q8", "9"}});
  // In this SF2 sheet an AGE caption in Q7 gives the age column, and no birth column is listed.
  EXPECT_EQ(_read_grid("S", sf2_with_age)["columns"].dump(), R"({"name":"C","age":"Q"})");
}

// The notes tell what the answer cannot: the digits of an LRN cell, which the
// answer cuts to 12, and a sex the register never wrote.
TEST(ReadRegister, NotesOfTheLrnAndSexCells) {
  // A SEX caption in F6 and an LRN caption in AB5 place those columns in each case.
  const std::string sf1 = "School Form 1 (SF 1)";
  const struct {
    const char* what;
    CellGrid g;
    const char* want;
  } cases[] = {
      {"12, 13 and 14 digits, 11 and none",
       grid({{"A1", sf1}, {"F6", "SEX (M/F)"}, {"AB5", "LRN"},
             {"C7", "CRUZ, ANA"}, {"AB7", "1234-5678-9012"}, {"F7", "F"},
             {"C8", "LIM, BEA"}, {"AB8", "1234567890123"}, {"F8", "F"},
             {"C9", "ROS, CARA"}, {"AB9", "1234-5678-9012-34"}, {"F9", "F"},
             {"C10", "SY, DINA"}, {"AB10", "12345678901"}, {"F10", "F"},
             {"C11", "TAN, EVA"}, {"F11", "F"}}),
       R"([{"row":8,"lrn_digits":13,"sex_from_block":false},{"row":9,"lrn_digits":14,"sex_from_block":false},)"
       R"({"row":10,"lrn_digits":11,"sex_from_block":false},{"row":11,"lrn_digits":0,"sex_from_block":false}])"},
      {"a sex cell empty, missing or no sex is placed by its block; a word gives its sex",
       grid({{"A1", sf1}, {"F6", "SEX (M/F)"}, {"AB5", "LRN"},
             {"C7", "CRUZ, ANA"}, {"AB7", "123456789012"}, {"F7", ""},
             {"C8", "LIM, BEN"}, {"AB8", "123456789013"}, {"F8", "m"},
             {"C9", "TOTAL MALE"},
             {"C10", "ROS, CARA"}, {"AB10", "123456789014"},
             {"C11", "SY, DINA"}, {"AB11", "12345678901234"}, {"F11", "Female"}}),
       R"([{"row":7,"lrn_digits":12,"sex_from_block":true},{"row":10,"lrn_digits":12,"sex_from_block":true},)"
       R"({"row":11,"lrn_digits":14,"sex_from_block":false}])"},
      {"without a SEX caption the blocks place everyone, and the columns say so",
       grid({{"A1", sf1}, {"AB5", "LRN"}, {"C7", "CRUZ, ANA"}, {"AB7", "123456789012"}, {"F7", ""}}), "[]"},
  };
  // The first case has 12 digits with dashes (no note), then 13, 14 and 11 digits, and no LRN cell
  // (0). In the second case, rows 7 and 10 take their sex from the block. Row 10 has no sex cell,
  // so its note has no "sex_cell". The third case has no caption, so no sex note is raised, and
  // its 12 digits raise no LRN note.
  for (const auto& c : cases) {
    const RegisterReading reading = _read_grid_noted("S", c.g);
    EXPECT_EQ(reading.notes.dump(), c.want) << c.what;
    // The answer itself is the one read() gives, LRNs cut to 12 digits.
    EXPECT_EQ(reading.answer, _read_grid("S", c.g)) << c.what;
    for (const auto& l : reading.answer["learners"]) EXPECT_LE(l["lrn"].get<std::string>().size(), 12u) << c.what;
  }
}

// End to end through read(): each fixture beside its expected answer.
void check_fixture(const fs::path& path) {
  // The expected answer sits beside the fixture as its path plus ".json". dump(2) makes a mismatch
  // readable line by line.
  std::ifstream in(path.string() + ".json");
  ASSERT_TRUE(in) << "no expected answer for " << path;
  const ordered_json want = ordered_json::parse(in);
  EXPECT_EQ(read(path.string()).dump(2), want.dump(2)) << path;
}

// The School Form registers "sf1.*" and "sf2.*" of one extension.
std::vector<fs::path> fixtures(const std::string& extension) {
  // Files in SF9_TEST_DATA with the given extension whose names start with "sf" are kept; the
  // ".json" answers have another extension. The list is sorted, since directory order is
  // unspecified.
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(SF9_TEST_DATA)) {
    const fs::path& p = entry.path();
    if (p.extension() == extension && p.filename().string().rfind("sf", 0) == 0) out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ReadRegister, XlsxAndXlsmFixtures) {
  std::vector<fs::path> paths = fixtures(".xlsx");
  for (const auto& p : fixtures(".xlsm")) paths.push_back(p);
  // Four fixtures are expected across the two extensions, so a lost file fails the test rather
  // than passing it silently.
  ASSERT_EQ(paths.size(), 4u);
  for (const auto& path : paths) check_fixture(path);
}

// The register fixture's doubtful rows: a 14- and a 6-digit LRN, and sex
// cells reading "Female", nothing, and "".
TEST(ReadRegister, NotesOfTheXlsxFixture) {
  // Both packages must give the same notes as well as the answer read() gives. Rows 12, 13 and 43
  // quote a written sex that goes against its block.
  for (const char* name : {"sf1.xlsx", "sf1.xlsm"}) {
    const std::string path = std::string(SF9_TEST_DATA) + "/" + name;
    const RegisterReading reading = read_noted(path);
    EXPECT_EQ(reading.answer.dump(), read(path).dump()) << name;
    EXPECT_EQ(reading.notes.dump(),
              R"([{"row":8,"lrn_digits":14,"sex_from_block":false},{"row":9,"lrn_digits":6,"sex_from_block":false},)"
              R"({"row":12,"lrn_digits":12,"sex_from_block":false,"sex_cell":"f"},)"
              R"({"row":13,"lrn_digits":12,"sex_from_block":false,"sex_cell":"Female"},)"
              R"({"row":14,"lrn_digits":12,"sex_from_block":true},)"
              R"({"row":43,"lrn_digits":12,"sex_from_block":false,"sex_cell":"M"},)"
              R"({"row":44,"lrn_digits":12,"sex_from_block":true}])")
        << name;
  }
}

TEST(ReadRegister, XlsFixtures) {
  const std::vector<fs::path> paths = fixtures(".xls");
  ASSERT_EQ(paths.size(), 2u);
  // The first read tells whether the .xls reader is present. GTEST_SKIP ends the whole test there,
  // not just that fixture.
  for (const auto& path : paths) {
    const std::string sentence = sentence_of([&] { read(path.string()); });
    if (sentence == kXlsMissing) GTEST_SKIP() << "the .xls reader is not in this build";
    check_fixture(path);
  }
}

TEST(ReadRegister, SentencesThroughRead) {
  const base::testing::TempFolder dir("register-read");
  // Writes the bytes to a file in the temporary folder and returns its path as a string.
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  // The single space cell yields no cells from the .xlsx read, as the expected kEmpty shows.
  const std::string empty_sheet = "<worksheet xmlns=\"" + ns + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v> </v></c></row></sheetData></worksheet>";
  // C3 stands above row 7, outside any <row> element, so the sheet has a cell but no learner.
  const std::string header_only = "<worksheet xmlns=\"" + ns + "\"><sheetData><c r=\"C3\" t=\"inlineStr\"><is><t>DELA CRUZ</t></is></c></sheetData></worksheet>";
  // The .csv name is refused before the file is opened.
  EXPECT_EQ(sentence_of([&] { read(write("list.csv", "a,b")); }),
            "That is not a spreadsheet. Choose the .xls, .xlsx or .xlsm register that LIS gave you.");
  // Only the prefix is checked, since the rest of the sentence carries the system's reason.
  EXPECT_EQ(sentence_of([&] { read((dir / "gone.xlsx").string()); }).rfind("That file could not be opened as a spreadsheet: ", 0), 0u);
  // The package has a workbook part but no worksheet part.
  EXPECT_EQ(sentence_of([&] { read(write("nosheet.xlsx", testing::make_zip({{"xl/workbook.xml", "<workbook/>"}}))); }),
            "That workbook has no sheets in it.");
  EXPECT_EQ(sentence_of([&] { read(write("empty.xlsx", testing::make_zip({{"xl/worksheets/sheet1.xml", empty_sheet}}))); }), kEmpty);
  EXPECT_EQ(sentence_of([&] { read(write("header.xlsm", testing::make_zip({{"xl/worksheets/sheet1.xml", header_only}}))); }), kNoLearners);
  // These bytes are no BIFF. The sentence is either the missing-reader one or an open failure,
  // depending on whether the reader library loads.
  const std::string xls_sentence = sentence_of([&] { read(write("old.xls", "not really BIFF")); });
  EXPECT_TRUE(xls_sentence == kXlsMissing || xls_sentence.rfind("That file could not be opened as a spreadsheet: ", 0) == 0)
      << xls_sentence;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sf9::register_import
