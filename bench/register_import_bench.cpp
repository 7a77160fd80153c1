// Reading a School Form 1 register of 60 learners (30 boys, 30 girls) from
// an .xlsx package, as the teacher's import does: unpack, parse, recognise.
// Then registers whose every cell shows one long string of spaces: however
// little is left after trimming, each must be answered within 2 s.
#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <string>

#include "base/testing/test_folder.h"
#include "register_import/blank_registers.h"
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

}  // namespace
