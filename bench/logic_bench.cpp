// The bridge's own cost of a print: a 60-learner build_output from the page's
// JSON text to the answer's JSON text the window hands the page, against the
// renderer's build alone.
// The goal: the bridge takes no more than 1.2 times the renderer alone
// (counter "bridge_over_build"). The renderer alone is its build as the core
// calls it (renderer_build): through its C face, the payload's JSON text in,
// the HTML out. The face takes text by the convention of every library loaded
// on first use, so reading that text is the renderer's own work, not the
// bridge's; the build on a payload parsed beforehand is given beside it
// ("bridge_over_parsed_build").
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base/json/json_value.h"
#include "card_render/card_render.h"
#include "logic/api.h"
#include "logic/bridge.h"
#include "logic/fake_toolkit.h"
#include "logic/optional_libraries.h"

namespace {

using Json = nlohmann::ordered_json;

Json learner(int id) {
  Json rows = Json::array();
  for (int i = 0; i < 12; ++i)
    rows.push_back({{"key", "area" + std::to_string(i)},
                    {"label", "Learning Area " + std::to_string(i)},
                    {"terms", {85 + i % 5, 86.5, 90, 88}},
                    {"final", 87.17},
                    {"remark", "Passed"},
                    {"component", i > 8}});
  Json days = Json::array(), present = Json::array(), absent = Json::array();
  for (int m = 0; m < 10; ++m) {
    days.push_back(20);
    present.push_back(19);
    absent.push_back(1);
  }
  return {{"id", id},
          {"name", "DELA CRUZ, Juan " + std::to_string(id)},
          {"age", 12},
          {"sex", "M"},
          {"lrn", "1365121400" + std::to_string(id)},
          {"rows", rows},
          {"ga", 88.25},
          {"ga_remark", "Passed"},
          {"attendance", {{"days", days}, {"present", present}, {"absent", absent}}},
          {"comments", {"Participates <b>actively</b> in class.", "Good progress.", ""}},
          {"transfer", {{"admitted_to", "Grade 8"}}}};
}

std::string payload_text(int learners) {
  Json months = Json::array();
  for (const char* m : {"Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"}) months.push_back(m);
  Json section = {{"school", {{"name", "San Isidro National High School"}, {"region", "Region IV-A"},
                              {"division", "Laguna"}, {"adviser", "Maria Santos"}}},
                  {"class", {{"grade", 7}, {"section", "Sampaguita"}, {"school_year", "2024-2025"}}},
                  {"months", months},
                  {"form", "k10"}};
  Json list = Json::array();
  for (int i = 0; i < learners; ++i) list.push_back(learner(i + 1));
  return Json{{"section", section}, {"learners", list}}.dump();
}

struct Bridge {
  Bridge() {
    char pattern[] = "/tmp/sf9-bench-XXXXXX";
    home = ::mkdtemp(pattern);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("LOCALAPPDATA", home.c_str(), 1);
    toolkit.create_window({});
    bridge = std::make_unique<sf9::logic::ApiBridge>(std::make_shared<sf9::logic::Api>(toolkit, resources));
  }
  std::string home;
  sf9::logic::CoreResources resources;
  sf9::logic::FakeToolkit toolkit;
  std::unique_ptr<sf9::logic::ApiBridge> bridge;
};

Bridge& bridge() {
  static Bridge* b = new Bridge;
  return *b;
}

void BM_RendererBuildAlone(benchmark::State& state) {
  const sf9::base::JsonValue p = sf9::base::parse_json(payload_text(60)).value();
  for (auto _ : state) benchmark::DoNotOptimize(sf9::card_render::build(p));
}
BENCHMARK(BM_RendererBuildAlone)->Unit(benchmark::kMillisecond);

void BM_BridgeBuildOutput(benchmark::State& state) {
  const std::string args = "[\"card\", " + payload_text(60) + "]";
  for (auto _ : state) benchmark::DoNotOptimize(bridge().bridge->call("build_output", args));
}
BENCHMARK(BM_BridgeBuildOutput)->Unit(benchmark::kMillisecond);

void BM_RendererFaceBuild(benchmark::State& state) {
  const std::string text = payload_text(60);
  for (auto _ : state) benchmark::DoNotOptimize(sf9::logic::renderer_build(text));
}
BENCHMARK(BM_RendererFaceBuild)->Unit(benchmark::kMillisecond);

// All in turn, so a busy machine slows them alike; the counters are ratios.
// The bridge and the renderer alone take turns at going first: whichever
// follows the other finds the heap as the other left it (its large blocks
// handed back to the system, to be mapped and faulted in again), which alone
// moves the ratio by a fifth either way.
void BM_BridgeOverBuild(benchmark::State& state) {
  const std::string text = payload_text(60);
  const std::string args = "[\"card\", " + text + "]";
  const sf9::base::JsonValue p = sf9::base::parse_json(text).value();
  using Clock = std::chrono::steady_clock;
  Clock::duration parsed{}, alone{}, through{};
  const auto time_alone = [&] {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(sf9::logic::renderer_build(text));
    alone += Clock::now() - t0;
  };
  const auto time_through = [&] {
    const auto t0 = Clock::now();
    const sf9::logic::BridgeReply reply = bridge().bridge->call("build_output", args);
    through += Clock::now() - t0;
    if (!reply.ok) state.SkipWithError(reply.text.c_str());
  };
  bool bridge_first = false;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(sf9::card_render::build(p));
    parsed += Clock::now() - t0;
    if (bridge_first) {
      time_through();
      time_alone();
    } else {
      time_alone();
      time_through();
    }
    bridge_first = !bridge_first;
  }
  const auto ratio = [](Clock::duration a, Clock::duration b) {
    return static_cast<double>(a.count()) / static_cast<double>(b.count());
  };
  state.counters["bridge_over_build"] = ratio(through, alone);
  state.counters["bridge_over_parsed_build"] = ratio(through, parsed);
}
BENCHMARK(BM_BridgeOverBuild)->Unit(benchmark::kMillisecond);

// The core's operation given the payload as a value, the road of a text the
// bridge reads into values (one holding a lone surrogate, say): the value is
// written out again for the renderer.
void BM_OperationOverBuild(benchmark::State& state) {
  const std::string text = payload_text(60);
  const Json payload = Json::parse(text);
  const sf9::base::JsonValue p = sf9::base::parse_json(text).value();
  auto api = std::make_shared<sf9::logic::Api>(bridge().toolkit, bridge().resources);
  using Clock = std::chrono::steady_clock;
  Clock::duration alone{}, through{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(sf9::card_render::build(p));
    const auto t1 = Clock::now();
    const Json answer = api->build_output("card", payload);
    const auto t2 = Clock::now();
    if (answer["ok"] != true) state.SkipWithError("build_output failed");
    alone += t1 - t0;
    through += t2 - t1;
  }
  state.counters["operation_over_build"] = static_cast<double>(through.count()) / static_cast<double>(alone.count());
}
BENCHMARK(BM_OperationOverBuild)->Unit(benchmark::kMillisecond);

}  // namespace
