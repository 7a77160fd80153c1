// Reading a School Form 1 register of 60 learners (30 boys, 30 girls) from
// an .xlsx package, as the teacher's import does: unpack, parse, recognise.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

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

}  // namespace
