// Exporting a full class: 50 learners, 4 quarters, 10 months, 12 area rows.
#include <benchmark/benchmark.h>

#include <string>

#include "base/json/json_value.h"
#include "grade_workbook/grade_workbook.h"

namespace {

// Builds the JSON text directly, so the same text can be parsed or timed with its parse.
std::string class_payload(int learners) {
  static const char* const AREAS[] = {"Filipino", "English", "Mathematics", "Science", "Araling Panlipunan",
                                      "EsP", "TLE", "MAPEH", "Music", "Arts", "PE", "Health"};
  // The school name holds markup and each learner name holds an entity, so the export is fed rich
  // text.
  std::string json = R"({"section": {"school": {"name": "<b>Narra</b> National High School", "adviser": "Ana Cruz"},
    "class": {"grade": "7", "section": "Narra", "school_year": "2024-2025"},
    "months": ["Jun","Jul","Aug","Sep","Oct","Nov","Dec","Jan","Feb","Mar"], "periods": ["1","2","3","4"]},
    "learners": [)";
  for (int n = 0; n < learners; ++n) {
    if (n) json += ",";
    // The lrn is "1234567890" followed by 10 + n. Learner 0 gets "123456789010", which is 12
    // digits while n stays below 90.
    json += R"({"name": "Learner&nbsp;)" + std::to_string(n) + R"(, <i>Juan</i>", "lrn": "1234567890)" +
            std::to_string(10 + n) + R"(", "sex": ")" + (n % 2 ? "F" : "M") + R"(", "rows": [)";
    for (int a = 0; a < 12; ++a) {
      if (a) json += ",";
      const bool component = a >= 8;
      // Areas 8 to 11 are components, and only area 7 is marked derived. The terms mix number,
      // decimal and string forms. Learner 0's first row is [80, 81.5, "85", "INC"] with a final of
      // 84.0, since "INC" comes every seventh learner.
      json += R"({"key": "k)" + std::to_string(a) + R"(", "label": ")" + AREAS[a] + R"(", "component": )" +
              (component ? "true" : "false") + R"(, "derived": )" + (a == 7 ? "true" : "false") +
              R"(, "terms": [)" + std::to_string(80 + (n + a) % 15) + ", " + std::to_string(81 + a % 10) + R"(.5, "85", ")" +
              (n % 7 ? "88" : "INC") + R"("], "final": )" + std::to_string(84 + a % 5) + ".0}";
    }
    // The totals agree with the monthly lists: 194 days, 192 present and 2 absent.
    json += R"(], "ga": 86.25, "ga_remark": "Passed", "attendance": {"days": [20,22,21,23,20,18,15,20,19,16],
      "present": [20,21,21,23,19,18,15,20,19,16], "absent": [0,1,0,0,1,0,0,0,0,0],
      "totals": {"days": 194, "present": 192, "absent": 2}}})";
  }
  return json + "]}";
}

const sf9::base::JsonValue& payload() {
  // A function-local static is parsed on the first call only and then shared, so the timed loops
  // measure build alone.
  static const sf9::base::JsonValue value = sf9::base::parse_json(class_payload(50)).value();
  return value;
}

void BM_Build50Learners4Quarters(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string xlsx = sf9::grade_workbook::build("grades", payload());
    bytes = xlsx.size();
    benchmark::DoNotOptimize(xlsx.data());
  }
  state.counters["workbook_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Build50Learners4Quarters)->Unit(benchmark::kMillisecond);

// What the application does with the page's text: parse, then build.
void BM_ParseAndBuild(benchmark::State& state) {
  const std::string json = class_payload(50);
  for (auto _ : state) {
    // Unlike the benchmark above, the parse sits inside the loop.
    const auto parsed = sf9::base::parse_json(json);
    benchmark::DoNotOptimize(sf9::grade_workbook::build("grades", parsed.value()).data());
  }
}
BENCHMARK(BM_ParseAndBuild)->Unit(benchmark::kMillisecond);

// `learners` learners of `areas` learning areas graded in `periods` periods.
std::string section_payload(int learners, int areas, int periods) {
  std::string terms = "[";
  // The terms are strings cycling from "80" to "99". The same list serves as the section's period
  // names and as each row's terms, so with 3 periods both are ["80","81","82"].
  for (int t = 0; t < periods; ++t) terms += (t ? ",\"" : "\"") + std::to_string(80 + t % 20) + "\"";
  terms += "]";
  std::string rows = "[";
  for (int a = 0; a < areas; ++a)
    rows += (a ? "," : "") + std::string(R"({"key": "a)") + std::to_string(a) + R"(", "label": "Subject", "terms": )" + terms +
            R"(, "final": 85})";
  rows += "]";
  std::string json = R"({"section": {"periods": )" + terms + R"(, "months": ["Jun","Jul","Aug"]}, "learners": [)";
  for (int n = 0; n < learners; ++n)
    json += (n ? "," : "") + std::string(R"({"name": "Learner", "lrn": "123456789012", "rows": )") + rows + "}";
  return json + "]}";
}

// What a crafted payload of 20,000 or 100,000 periods costs from the page's
// text to the answer: refused before any sheet is made.
void BM_HostilePeriods(benchmark::State& state) {
  // One learner with one area, both sized to range(0) periods.
  const std::string json = section_payload(1, 1, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto parsed = sf9::base::parse_json(json);
    try {
      // Only ExportError is caught; any other exception ends the run.
      benchmark::DoNotOptimize(sf9::grade_workbook::build("grades", parsed.value()).data());
    } catch (const sf9::grade_workbook::ExportError&) {
    }
  }
}
BENCHMARK(BM_HostilePeriods)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The most a section holds: 1,000 learners, each with 50 learning areas of
// 12 grading periods. Exported within seconds.
void BM_AtTheBounds(benchmark::State& state) {
  // 1,000 learners with 50 areas of 12 periods each; the text is built once, outside the timing.
  const std::string json = section_payload(1000, 50, 12);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto parsed = sf9::base::parse_json(json);
    const std::string xlsx = sf9::grade_workbook::build("grades", parsed.value());
    bytes = xlsx.size();
    benchmark::DoNotOptimize(xlsx.data());
  }
  state.counters["workbook_bytes"] = static_cast<double>(bytes);
}
// A single round, as both the parse and the export of this payload are large.
BENCHMARK(BM_AtTheBounds)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportName(benchmark::State& state) {
  // Times only export_name on the shared 50-learner payload, with no workbook built.
  for (auto _ : state) benchmark::DoNotOptimize(sf9::grade_workbook::export_name("grades", payload()).data());
}
BENCHMARK(BM_ExportName);

}  // namespace
