// Registers made to hurt: ZIP bombs, entity bombs, outside entities, deep
// nesting and floods. Each is refused with a message, in bounded memory and
// time; the worst are read under caps on memory and CPU time (base/testing/bounded_run.h),
// so a reader that let go of its bounds fails the test instead of the machine.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unordered_map>

#include "base/text/column_letters.h"
#include "base/testing/test_folder.h"
#include "base/testing/bounded_run.h"
#include "register_import/register_import.h"
#include "register_import/register_parts.h"
#include "register_import/test_zip.h"
#include "register_import/xlsx_read.h"

namespace sf9::register_import {
namespace {
namespace fs = std::filesystem;
using testing::bomb_member;
using base::testing::in_child;
using base::testing::Outcome;
using testing::raw_zip;
using testing::stored_member;
using testing::make_zip;
using testing::Members;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kSheet = "xl/worksheets/sheet1.xml";
const std::string kOpen = "<worksheet xmlns=\"" + kMain + "\"><sheetData>";
const std::string kClose = "</sheetData></worksheet>";
const std::string kLearner = "<c r=\"C7\" t=\"inlineStr\"><is><t>DELA CRUZ, JUAN</t></is></c>";

// Reading `bytes` fails with a plain failure (no sentence) whose text holds
// `expected`.
std::function<std::string()> refused_with(std::string bytes, std::string expected, XlsxLimits limits = {}) {
  return [bytes = std::move(bytes), expected = std::move(expected), limits] {
    try {
      _read_xlsx_bytes(bytes, limits);
      return std::string("read without complaint");
    } catch (const Sf1Error& e) {
      return std::string("a sentence: ") + e.what();
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      return what.find(expected) != std::string::npos ? std::string() : "another failure: " + what;
    }
  };
}

constexpr std::uint32_t kBombMiB = 4095;  // just under 4 GiB unpacked

// A package whose one member unpacks to almost 4 GiB: `head`, then `fill`
// repeated (or `unit` repeated, when given, to fill each MiB), then `tail`.
std::string bomb(const std::string& member, const std::string& head, char fill, const std::string& tail,
                 const std::string& unit = "") {
  std::string piece;
  if (unit.empty()) piece.assign(1u << 20, fill);
  while (!unit.empty() && piece.size() + unit.size() <= (1u << 20)) piece += unit;
  piece.resize(1u << 20, fill);
  return raw_zip({bomb_member(member, head, piece, kBombMiB, tail)});
}

TEST(HostileFiles, ZipBombsStopAtTheBounds) {
  const struct {
    const char* what;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"white space in the sheet", bomb(kSheet, kOpen, ' ', kClose), "unpacks to more than 64 MiB"},
      {"one endless cell text", bomb(kSheet, kOpen + "<c r=\"A1\" t=\"inlineStr\"><is><t>", 'A', "</t></is></c>" + kClose),
       "holds more than 256 KiB of text"},
      {"one endless tag", bomb(kSheet, "<worksheet xmlns=\"" + kMain + "\" junk=\"", 'x', "\"/>"),
       "a single tag is longer than 1 MiB"},
      {"one endless comment", bomb(kSheet, kOpen + "<!--", '.', "-->" + kClose), "a single tag is longer than 1 MiB"},
      {"endless shared string", bomb("xl/sharedStrings.xml", "<sst xmlns=\"" + kMain + "\"><si><t>", 'B', "</t></si></sst>"),
       "string 0 is longer than 256 KiB"},
      {"many empty elements", bomb(kSheet, kOpen, ' ', kClose, "<row/>"), "unpacks to more than 64 MiB"},
  };
  for (const auto& c : cases) {
    EXPECT_LT(c.bytes.size(), 8u << 20) << c.what;
    const Outcome out = in_child(refused_with(c.bytes, c.expected));
    EXPECT_TRUE(out.wanted) << c.what << ": " << out.detail;
    std::cout << "[ bomb     ] " << c.what << ": " << c.bytes.size() / 1024 << " KiB packed, peak memory "
              << out.max_rss_kib / 1024 << " MiB\n";
  }
}

TEST(HostileFiles, BombInTheWorkbookPartLeavesTheDefaultName) {
  // The sheet's name is a courtesy: a workbook part past the bounds counts as
  // broken, the name stays "Sheet1" and the register is still read.
  const std::string bytes = raw_zip({
      bomb_member("xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\"><sheets><sheet name=\"Bomb\"/></sheets>",
                  std::string(1u << 20, ' '), kBombMiB, "</workbook>"),
      stored_member(kSheet, kOpen + kLearner + kClose),
  });
  const Outcome out = in_child([&] {
    const auto [name, grid] = _read_xlsx_bytes(bytes);
    return name == "Sheet1" && _cell(grid, 7, 2) == "DELA CRUZ, JUAN" ? std::string() : "read as '" + name + "'";
  });
  EXPECT_TRUE(out.wanted) << out.detail;
}

TEST(HostileFiles, DocumentTypeDeclarationsAreRefused) {
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"lol\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
      "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
      "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>";
  const std::string outside = "<!DOCTYPE worksheet [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>";
  const std::string outside_dtd = "<!DOCTYPE worksheet SYSTEM \"http://example.invalid/evil.dtd\">";
  const std::string cell_with = "<c r=\"C7\" t=\"inlineStr\"><is><t>";
  const struct {
    const char* what;
    Members members;
  } cases[] = {
      {"entity bomb in the sheet", {{kSheet, laughs + kOpen + cell_with + "&i;</t></is></c>" + kClose}}},
      {"entity bomb in the shared strings",
       {{kSheet, kOpen + kLearner + kClose}, {"xl/sharedStrings.xml", laughs + "<sst xmlns=\"" + kMain + "\"><si><t>&i;</t></si></sst>"}}},
      {"outside entity", {{kSheet, outside + kOpen + cell_with + "&secret;</t></is></c>" + kClose}}},
      {"outside DTD", {{kSheet, outside_dtd + kOpen + kLearner + kClose}}},
      {"empty DTD", {{kSheet, "<!DOCTYPE worksheet>" + kOpen + kLearner + kClose}}},
  };
  for (const auto& c : cases) {
    const Outcome out = in_child(refused_with(make_zip(c.members), "a document type declaration is not allowed"));
    EXPECT_TRUE(out.wanted) << c.what << ": " << out.detail;
    EXPECT_EQ(out.detail.find("root:"), std::string::npos) << c.what;
  }
}

TEST(HostileFiles, EachBoundRefusesWithItsMessage) {
  std::string many_cells;
  for (int i = 1; i <= 20; ++i) many_cells += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i) + "</v></c>";
  std::string empty_cells;  // styled, say, but without a value
  for (int i = 1; i <= 20; ++i) empty_cells += "<c r=\"A" + std::to_string(i) + "\" s=\"1\"/>";
  std::string nested_cells = "<c r=\"A1\"><v>1</v>";
  for (int i = 0; i < 20; ++i) nested_cells += "<c r=\"B1\"/>";
  nested_cells += "</c>";
  std::string strings = "<sst xmlns=\"" + kMain + "\">";
  for (int i = 0; i < 20; ++i) strings += "<si><t>s</t></si>";
  strings += "</sst>";
  std::string repeated;
  for (int i = 1; i <= 20; ++i) repeated += "<c r=\"A" + std::to_string(i) + "\" t=\"s\"><v>0</v></c>";
  const std::string long_string = "<sst xmlns=\"" + kMain + "\"><si><t>" + std::string(900, 'x') + "</t></si></sst>";
  // Blank once trimmed, but read all the same.
  const std::string long_blank = "<sst xmlns=\"" + kMain + "\"><si><t xml:space=\"preserve\">" + std::string(900, ' ') + "</t></si></sst>";
  const std::string one_blank = "<sst xmlns=\"" + kMain + "\"><si><t xml:space=\"preserve\"> </t></si></sst>";
  std::string deep = kOpen;
  for (int i = 0; i < 40; ++i) deep += "<x>";
  for (int i = 0; i < 40; ++i) deep += "</x>";
  deep += kClose;
  std::string names = kOpen, attributes = kOpen, prefixes = kOpen;
  for (int i = 0; i < 30; ++i) {
    names += "<e" + std::to_string(i) + "/>";
    attributes += "<e a" + std::to_string(i) + "=\"\"/>";
    prefixes += "<e xmlns:p" + std::to_string(i) + "=\"urn:x\"/>";
  }
  names += kClose;
  attributes += kClose;
  prefixes += kClose;

  XlsxLimits small;
  small.part_bytes = 4096;
  small.markup_bytes = 1024;
  small.depth = 32;
  small.names = 20;
  small.cells = 10;
  small.shared_strings = 10;
  small.text_bytes = 1000;
  small.grid_text_bytes = 5000;
  const struct {
    const char* what;
    Members members;
    const char* expected;
  } cases[] = {
      {"cells", {{kSheet, kOpen + many_cells + kClose}}, "holds more than 10 cells"},
      {"cells waiting inside a cell", {{kSheet, kOpen + nested_cells + kClose}}, "holds more than 10 cells"},
      {"shared strings", {{kSheet, kOpen + kClose}, {"xl/sharedStrings.xml", strings}}, "holds more than 10 strings"},
      {"grid text", {{kSheet, kOpen + repeated + kClose}, {"xl/sharedStrings.xml", long_string}}, "holds more than 5000 bytes of cell text"},
      {"blank cells", {{kSheet, kOpen + repeated + kClose}, {"xl/sharedStrings.xml", one_blank}}, "holds more than 10 cells"},
      {"empty cells", {{kSheet, kOpen + empty_cells + kClose}}, "holds more than 10 cells"},
      {"blank grid text", {{kSheet, kOpen + repeated + kClose}, {"xl/sharedStrings.xml", long_blank}}, "holds more than 5000 bytes of cell text"},
      {"depth", {{kSheet, deep}}, "nested more than 32 deep"},
      {"element names", {{kSheet, names}}, "uses more than 20 different names"},
      {"attribute names", {{kSheet, attributes}}, "uses more than 20 different names"},
      {"namespace prefixes", {{kSheet, prefixes}}, "uses more than 20 different names"},
      {"part size", {{kSheet, kOpen + std::string(5000, ' ') + kClose}}, "unpacks to more than 4 KiB"},
      {"tag size", {{kSheet, "<worksheet xmlns=\"" + kMain + "\" a=\"" + std::string(200000, 'a') + "\"/>"}}, "unpacks to more than 4 KiB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refused_with(make_zip(c.members), c.expected, small)(), "") << c.what;
  }
  // A tag past the markup bound inside a part that is small enough.
  XlsxLimits tags = small;
  tags.part_bytes = 1 << 20;
  EXPECT_EQ(refused_with(make_zip({{kSheet, "<worksheet a=\"" + std::string(200000, 'a') + "\"/>"}}), "a single tag is longer than 1 KiB", tags)(), "");
  // Just inside every bound, the same kind of package reads.
  const auto [name, grid] = _read_xlsx_bytes(make_zip({{kSheet, kOpen + many_cells.substr(0, many_cells.find("<c r=\"A11\"")) + kClose}}), small);
  EXPECT_EQ(grid.size(), 10u);
}

// The XML parser keeps every new name it meets: a part of endless new names
// would grow it without end.
TEST(HostileFiles, EndlessNewNames) {
  std::string xml = kOpen;
  for (int i = 0; xml.size() < (8u << 20); ++i) xml += "<e" + std::to_string(i) + " a" + std::to_string(i) + "=\"\"/>";
  xml += kClose;
  const Outcome out = in_child(refused_with(make_zip({{kSheet, xml}}), "uses more than 10000 different names"));
  EXPECT_TRUE(out.wanted) << out.detail;
}

// libzip files each member's name by a fixed function as it opens a package
// (h = 33 h + byte, so "Ez", "FY" and "G8" add alike): names made of those
// pairs all share one place, and 65,535 of them took 22 s to open. Packages
// that list far more members, or far more name bytes, than a workbook has are
// refused before libzip reads them.
TEST(HostileFiles, MembersNamedToShareOnePlace) {
  // `n` empty members, the name of the i-th spelling i in base 3 in `pairs` pairs.
  const auto members = [](std::size_t n, std::size_t pairs) {
    static constexpr const char* kPairs[] = {"Ez", "FY", "G8"};
    std::vector<testing::RawMember> list;
    for (std::size_t i = 0; i < n; ++i) {
      std::string name;
      for (std::size_t k = 0, digits = i; k < pairs; ++k, digits /= 3) name += kPairs[digits % 3];
      list.push_back(stored_member(name, ""));
    }
    return raw_zip(list);
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"65,535 names of 22 bytes", members(65535, 11)},
      {"300 names of 1,000 bytes", members(300, 500)},
  };
  for (const auto& c : cases) {
    const Outcome out = in_child(
        [&] {
          try {
            _read_xlsx_bytes(c.bytes);
            return std::string("read without complaint");
          } catch (const Sf1Error& e) {
            const std::string want =
                "That file could not be opened as a spreadsheet: it lists more than 2000 items or 256 KiB of item "
                "names, far more than a register's workbook holds";
            return e.what() == want ? std::string() : std::string("another sentence: ") + e.what();
          } catch (const std::runtime_error& e) {
            return std::string("a plain failure: ") + e.what();
          }
        },
        {.cpu_seconds = 10});
    EXPECT_TRUE(out.wanted) << c.what << ": " << out.detail;
  }
}

// std::hash of a number is the number, and the grid's map put a cell's
// (row, column) in bucket (row * 2^32 + column) mod its bucket count: a sheet
// of cells chosen to fall in one bucket cost time in the square of their
// number. Read in the time of as many ordinary cells.
TEST(HostileFiles, CellsChosenToShareOneBucket) {
  constexpr std::size_t n = 60000;
  // The bucket count std::unordered_map reaches with n entries.
  std::unordered_map<std::uint64_t, std::size_t> probe;
  for (std::size_t i = 0; i < n; ++i) probe.emplace(i, i);
  const std::uint64_t buckets = probe.bucket_count();
  const auto sheet = [](const std::vector<std::pair<int, int>>& cells) {
    std::string xml = kOpen;
    for (const auto& [row, col] : cells)
      xml += "<c r=\"" + base::column_letters(col) + std::to_string(row) + "\"><v>1</v></c>";
    return make_zip({{kSheet, xml + kClose}});
  };
  std::vector<std::pair<int, int>> crafted, ordinary;
  for (int row = 1; crafted.size() < n && row <= 1048576; ++row) {
    const std::uint64_t col = (buckets - (static_cast<std::uint64_t>(row) << 32) % buckets) % buckets;
    if (col <= 16383) crafted.emplace_back(row, static_cast<int>(col));
  }
  ASSERT_EQ(crafted.size(), n) << "buckets " << buckets;
  for (const auto& [row, col] : crafted) ordinary.emplace_back(row, (row * 7) % 16384);
  const std::string crafted_zip = sheet(crafted), ordinary_zip = sheet(ordinary);
  const Outcome out = in_child([&] {
    const auto cost = [](const std::string& zip) {
      const std::clock_t start = std::clock();
      const auto [name, grid] = _read_xlsx_bytes(zip);
      if (grid.size() != n) return -1.0;
      return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    };
    const double ordinary_seconds = cost(ordinary_zip);
    const double crafted_seconds = cost(crafted_zip);
    if (ordinary_seconds < 0 || crafted_seconds < 0) return std::string("cells lost");
    return base::testing::costs_at_most_twice("chosen cells", crafted_seconds, ordinary_seconds);
  });
  EXPECT_TRUE(out.wanted) << out.detail;
}

TEST(HostileFiles, DefaultBoundsLeaveRoomForLargeRegisters) {
  // 2000 rows of 40 columns, shared strings and numbers: every learner row a
  // register can have, far beyond any real one.
  std::string strings = "<sst xmlns=\"" + kMain + "\">";
  for (int i = 0; i < 2000; ++i) strings += "<si><t>LEARNER " + std::to_string(i) + ", NAME</t></si>";
  strings += "</sst>";
  std::string cells = kOpen;
  for (int row = 7; row <= 2000; ++row) {
    cells += "<row r=\"" + std::to_string(row) + "\">";
    for (int col = 0; col < 40; ++col) {
      const std::string ref = base::column_letters(col) + std::to_string(row);
      cells += col == 2 ? "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(row - 7) + "</v></c>"
                        : "<c r=\"" + ref + "\" s=\"3\"><v>" + std::to_string(row * col) + ".0</v></c>";
    }
    cells += "</row>";
  }
  cells += kClose;
  const auto [name, grid] = _read_xlsx_bytes(make_zip({{kSheet, cells}, {"xl/sharedStrings.xml", strings}}));
  EXPECT_EQ(grid.size(), 1994u * 40u);
  EXPECT_EQ(_read_grid(name, grid)["learners"].size(), 1994u);
}

TEST(HostileFiles, DamagedPackagesThroughRead) {
  const base::testing::TempFolder dir("register-hostile");
  const std::string good = make_zip({{kSheet, kOpen + kLearner + kClose}, {"xl/workbook.xml", "<workbook/>"}});
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  // Cut short anywhere: the central directory is gone, so the package does not open.
  for (const std::size_t keep : {std::size_t{0}, std::size_t{4}, std::size_t{30}, good.size() / 2, good.size() - 1}) {
    try {
      read(write("cut.xlsx", good.substr(0, keep)));
      ADD_FAILURE() << "read with " << keep << " bytes";
    } catch (const Sf1Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("That file could not be opened as a spreadsheet: ", 0), 0u) << e.what();
    }
  }
  // Every single byte of the package flipped in turn: a sentence, a plain
  // failure, or (where the byte does not matter) the learner; never a crash.
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x5A);
    try {
      const auto result = _read_xlsx_bytes(bad);
      (void)result;
    } catch (const std::runtime_error&) {
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sf9::register_import
