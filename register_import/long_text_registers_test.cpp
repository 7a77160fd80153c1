// Registers whose cells show long texts: a 4,000-character string shown by
// 15,000 cells of the school header's rows, by the learner rows' name column,
// or a different long string in every cell. Small files, all within the
// readers' bounds; every scan of the grid must still look at each text once,
// not once per label or per cell that shows it, and the grid must not hold a
// copy per cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "base/testing/bounded_run.h"
#include "base/testing/test_folder.h"
#include "register_import/long_text_registers_test_files.h"
#include "register_import/register_import.h"

namespace sf9::register_import {
namespace {
namespace fs = std::filesystem;
using testing::CellBlock;

TEST(LongTextRegisters, AnsweredQuicklyAndInLittleMemory) {
  const base::testing::TempFolder dir("register-long");
  const std::string letters(4000, 'A');
  // Words that each scan looks at: a label's letters, a marker's word, a name
  // with two letters, characters whose upper case is longer (ß, ﬁ) or not A-Z.
  const std::string mixed = testing::repeated("Dela Cruz Juan Male A\u00f1o Regi\u00f3n IV-A 301234 \u00df \ufb01 ", 4000);
  const std::string mixed_latin1 = testing::repeated("Dela Cruz Juan Male A\xf1o Regi\xf3n IV-A 301234 \xdf ", 4000);
  const CellBlock names{7, 2000, 2, 2};
  const struct {
    const char* what;
    std::function<void(const fs::path&)> write;
    const char* extension;
  } cases[] = {
      {"row 3: 15,000 cells of one 4,000-letter string",
       [&](const fs::path& p) { testing::write_text_xlsx(p, letters, {{3, 3, 0, 14'999}}); }, ".xlsx"},
      {"row 3: 15,000 cells of one 4,000-character mixed text",
       [&](const fs::path& p) { testing::write_text_xlsx(p, mixed, {{3, 3, 0, 14'999}}); }, ".xlsx"},
      {"rows 3-7: 3,000 columns of one 4,000-character mixed text",
       [&](const fs::path& p) { testing::write_text_xlsx(p, mixed, {{3, 7, 0, 2'999}}); }, ".xlsx"},
      {"rows 3-5: 15,000 cells, each its own 4,000-letter string",
       [&](const fs::path& p) { testing::write_text_xlsx(p, letters, {{3, 5, 0, 4'999}}, true); }, ".xlsx"},
      {"names column of rows 7-2000 and rows 3-7 of 2,000 columns: one 4,000-character text",
       [&](const fs::path& p) { testing::write_text_xlsx(p, mixed, {{3, 7, 0, 1'999}, names}); }, ".xlsx"},
      {".xls: rows 3-17 of 256 columns, one 4,000-character text",
       [&](const fs::path& p) { testing::write_text_xls(p, mixed_latin1, {{3, 17, 0, 255}}); }, ".xls"},
      {".xls: row 3 of 230 cells, one 65,535-character text",
       [&](const fs::path& p) { testing::write_text_xls(p, testing::repeated(mixed_latin1, 65'535), {{3, 3, 0, 229}}); },
       ".xls"},
      {".xls: names column of rows 7-2000 and rows 3-7 of 256 columns, one 4,000-character text",
       [&](const fs::path& p) { testing::write_text_xls(p, mixed_latin1, {{3, 7, 0, 255}, names}); }, ".xls"},
  };
  // Generous for a loaded machine: reading each takes well under a second.
  const base::testing::Caps caps{512ull << 20, 10};
  const long idle_kib = base::testing::in_child([] { return std::string(); }, caps).max_rss_kib;
  int n = 0;
  for (const auto& c : cases) {
    const fs::path path = dir / ("register-" + std::to_string(++n) + c.extension);
    c.write(path);
    const base::testing::Outcome out = base::testing::in_child(
        [&] {
          try {
            const auto answer = read(path.string());
            std::cout << "[ long     ] " << c.what << ": " << answer["learners"].size() << " learners\n";
          } catch (const Sf1Error& e) {
            std::cout << "[ long     ] " << c.what << ": " << e.what() << "\n";
          } catch (const std::exception& e) {
            return std::string("another failure: ") + e.what();
          }
          return std::string();
        },
        caps);
    EXPECT_TRUE(out.wanted) << c.what << ": " << out.detail;
    EXPECT_LT(out.cpu_seconds, caps.cpu_seconds) << c.what;
    EXPECT_LT(out.max_rss_kib - idle_kib, 100 * 1024) << c.what;
    std::cout << "[ long     ] " << c.what << ": " << fs::file_size(path) / 1024 << " KiB, " << out.cpu_seconds
              << " s of CPU, " << (out.max_rss_kib - idle_kib) / 1024 << " MiB above an idle child\n";
  }
}

}  // namespace
}  // namespace sf9::register_import
