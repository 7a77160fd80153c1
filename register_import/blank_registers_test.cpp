// Registers whose every cell shows one long string of spaces: a few kilobytes
// or megabytes of file that ask for gigabytes of blank text. However little of
// it is left after trimming, every cell and every character counts, and the
// answer comes in a few seconds and little memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "base/testing/test_folder.h"
#include "register_import/blank_registers_test_files.h"
#include "base/testing/bounded_run.h"
#include "register_import/register_import.h"

namespace sf9::register_import {
namespace {
namespace fs = std::filesystem;

TEST(BlankRegisters, AnsweredQuicklyAndInLittleMemory) {
  const base::testing::TempFolder dir("register-blank");
  const fs::path few = dir / "20k-cells.xlsx", many = dir / "2.3M-cells.xlsx", xls = dir / "500k-cells.xls";
  // Within the bound on a part's size: the reader must take them in.
  EXPECT_LT(testing::write_spaces_xlsx(few, 20'000, 262'144), 64u << 20);
  EXPECT_LT(testing::write_spaces_xlsx(many, 2'300'000, 262'144), 64u << 20);
  testing::write_spaces_xls(xls, 500'000, 65'535);
  const struct {
    const char* what;
    fs::path path;
    const char* expected;
  } cases[] = {
      {"20,000 cells of one 262,144-space string", few, "holds more than 64 MiB of cell text"},
      {"2,300,000 cells of the same", many, "holds more than 64 MiB of cell text"},
      {".xls: 500,000 cells of one 65,535-space string", xls, "holds more than 16 MiB of text"},
  };
  // Generous for a loaded machine: reading each takes well under a second.
  const base::testing::Caps caps{512ull << 20, 10};
  const long idle_kib = base::testing::in_child([] { return std::string(); }, caps).max_rss_kib;
  for (const auto& c : cases) {
    const base::testing::Outcome out = base::testing::in_child(
        [&] {
          try {
            const auto answer = read(c.path.string());
            return "read, with " + std::to_string(answer["learners"].size()) + " learners";
          } catch (const Sf1Error& e) {
            return std::string("a sentence: ") + e.what();
          } catch (const std::exception& e) {
            const std::string what = e.what();
            return what.find(c.expected) != std::string::npos ? std::string() : "another failure: " + what;
          }
        },
        caps);
    EXPECT_TRUE(out.wanted) << c.what << ": " << out.detail;
    EXPECT_LT(out.cpu_seconds, caps.cpu_seconds) << c.what;
    EXPECT_LT(out.max_rss_kib - idle_kib, 100 * 1024) << c.what;
    std::cout << "[ blank    ] " << c.what << ": " << fs::file_size(c.path) / 1024 << " KiB, " << out.cpu_seconds
              << " s of CPU, " << (out.max_rss_kib - idle_kib) / 1024 << " MiB above an idle child\n";
  }
}

}  // namespace
}  // namespace sf9::register_import
