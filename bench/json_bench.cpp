// Maps of many keys, as a release answer or a print payload may hold them:
// reading one and looking up each of its keys must take time in proportion
// to its size, on each road a text takes into a value.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/json/json_value.h"
#include "base/json/outside_json.h"
#include "base/testing/colliding_keys.h"

namespace {

std::string key_of(std::int64_t i) { return "k" + std::to_string(i); }

std::string map_text(std::int64_t n) {
  std::string text = "{";
  for (std::int64_t i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    text += '"' + key_of(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

// The plain reader, or nlohmann's reading (a byte order mark sends the text there).
void BM_ReadMap(benchmark::State& state, bool nlohmann_road) {
  const std::string text = (nlohmann_road ? "\xef\xbb\xbf" : "") + map_text(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(sf9::base::parse_json(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_ReadMap, plain, false)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 330000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ReadMap, nlohmann, true)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 330000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// nlohmann's values, as the updater and the settings read them; a lone
// surrogate sends the text down nlohmann's own reading.
void BM_ReadOutsideMap(benchmark::State& state, bool nlohmann_road) {
  std::string text = map_text(state.range(0));
  if (nlohmann_road) text.insert(1, "\"s\":\"\\ud800\",");
  for (auto _ : state) benchmark::DoNotOptimize(sf9::base::parse_outside_json(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_ReadOutsideMap, plain, false)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 330000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ReadOutsideMap, nlohmann, true)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 330000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Every key of a map looked up once.
void BM_LookUpEachKey(benchmark::State& state) {
  const sf9::base::JsonValue map = sf9::base::parse_json(map_text(state.range(0))).value();
  std::vector<std::string> keys;
  for (std::int64_t i = 0; i < state.range(0); ++i) keys.push_back(key_of(i));
  for (auto _ : state)
    for (const std::string& key : keys) benchmark::DoNotOptimize(map.find(key));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LookUpEachKey)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 330000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Keys of 16 bytes made to share one std::hash value, against ordinary keys
// of the same length: the keyed hash gives both the same cost.
void BM_ReadSixteenByteKeys(benchmark::State& state, bool sharing_std_hash) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> keys = sharing_std_hash ? sf9::base::testing::keys_sharing_std_hash(n)
                                                         : sf9::base::testing::ordinary_keys(n);
  if (keys.empty()) {
    state.SkipWithError("std::hash is not the function the keys are made for");
    return;
  }
  std::string text = "{";
  for (std::size_t i = 0; i < keys.size(); ++i) text += (i > 0 ? "," : "") + sf9::base::testing::json_string(keys[i]) + ":0";
  text += "}";
  for (auto _ : state) {
    const sf9::base::JsonValue map = sf9::base::parse_json(text).value();
    for (const std::string& key : keys) benchmark::DoNotOptimize(map.find(key));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_ReadSixteenByteKeys, ordinary, false)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ReadSixteenByteKeys, sharing_std_hash, true)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
