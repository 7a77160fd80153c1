// Reading a School Form 1 register of 60 learners (30 boys, 30 girls) from
// an .xlsx package, as the teacher's import does: unpack, parse, recognise.
// Then registers whose every cell shows one long string of spaces: however
// little is left after trimming, each must be answered within 2 s. And
// registers whose header or name cells show one 4,000-character text: each
// text looked at once, also answered within 2 s.
#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <string>

#include "base/testing/test_folder.h"
#include "register_import/blank_registers_test_files.h"
#include "register_import/long_text_registers_test_files.h"
#include "register_import/register_import.h"

namespace {

const std::string kRegister =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "register_import" / "testdata" / "sf1.xlsx").string();

void BM_ReadSf1Xlsx60Learners(benchmark::State& state) {
  for (auto _ : state) {
    const auto result = sf9::register_import::read(kRegister);
    if (result["learners"].size() != 60) state.SkipWithError("the fixture no longer has 60 learners");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ReadSf1Xlsx60Learners)->Unit(benchmark::kMicrosecond);

// The registers of spaces, made once for the whole run.
struct BlankRegisters {
  sf9::base::testing::TempFolder dir{"register-bench"};
  std::filesystem::path few = dir / "20k-cells.xlsx";
  std::filesystem::path many = dir / "2.3M-cells.xlsx";
  std::filesystem::path xls = dir / "500k-cells.xls";
  BlankRegisters() {
    sf9::register_import::testing::write_spaces_xlsx(few, 20'000, 262'144);
    sf9::register_import::testing::write_spaces_xlsx(many, 2'300'000, 262'144);
    sf9::register_import::testing::write_spaces_xls(xls, 500'000, 65'535);
  }
};

const BlankRegisters& blank_registers() {
  static const BlankRegisters registers;
  return registers;
}

// Each is refused for the text its cells read; the figure is how soon.
void read_blank(benchmark::State& state, const std::filesystem::path& path) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(sf9::register_import::read(path.string()));
      state.SkipWithError("read without complaint");
    } catch (const std::exception& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
}

void BM_ReadXlsx20kCellsOf262kSpaces(benchmark::State& state) { read_blank(state, blank_registers().few); }
void BM_ReadXlsx2300kCellsOf262kSpaces(benchmark::State& state) { read_blank(state, blank_registers().many); }
void BM_ReadXls500kCellsOf65kSpaces(benchmark::State& state) { read_blank(state, blank_registers().xls); }
BENCHMARK(BM_ReadXlsx20kCellsOf262kSpaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsx2300kCellsOf262kSpaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXls500kCellsOf65kSpaces)->Unit(benchmark::kMillisecond);

// Registers of one 4,000-character text shown by 15,000 cells of row 3, or
// by the name column of rows 7-2000 and the header rows: answered (read or
// refused with a sentence), the figure is how soon.
struct LongTextRegisters {
  sf9::base::testing::TempFolder dir{"register-bench-long"};
  std::filesystem::path row_3 = dir / "row-3.xlsx";
  std::filesystem::path names = dir / "names.xlsx";
  std::filesystem::path names_xls = dir / "names.xls";
  LongTextRegisters() {
    namespace t = sf9::register_import::testing;
    const std::string text = t::repeated("Dela Cruz Juan Male Regi\u00f3n IV-A 301234 ", 4000);
    const std::string latin1 = t::repeated("Dela Cruz Juan Male Regi\xf3n IV-A 301234 ", 4000);
    t::write_text_xlsx(row_3, std::string(4000, 'A'), {{3, 3, 0, 14'999}});
    t::write_text_xlsx(names, text, {{3, 7, 0, 1'999}, {7, 2000, 2, 2}});
    t::write_text_xls(names_xls, latin1, {{3, 7, 0, 255}, {7, 2000, 2, 2}});
  }
};

const LongTextRegisters& long_text_registers() {
  static const LongTextRegisters registers;
  return registers;
}

void read_long(benchmark::State& state, const std::filesystem::path& path) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(sf9::register_import::read(path.string()));
    } catch (const sf9::register_import::Sf1Error& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
}

void BM_ReadXlsxRow3Of15kCellsOf4kText(benchmark::State& state) { read_long(state, long_text_registers().row_3); }
void BM_ReadXlsxNamesAndHeaderOf4kText(benchmark::State& state) { read_long(state, long_text_registers().names); }
void BM_ReadXlsNamesAndHeaderOf4kText(benchmark::State& state) { read_long(state, long_text_registers().names_xls); }
BENCHMARK(BM_ReadXlsxRow3Of15kCellsOf4kText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsxNamesAndHeaderOf4kText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsNamesAndHeaderOf4kText)->Unit(benchmark::kMillisecond);

}  // namespace
