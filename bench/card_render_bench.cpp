// The renderer runs once per print over a whole class: 50 learners here,
// each with twelve learning areas, ten months of attendance and comments.
#include <benchmark/benchmark.h>

#include <string>

#include "base/json/json_value.h"
#include "card_render/card_render.h"

namespace {

using sf9::base::JsonValue;

// Shorthands that keep the nested payload literals readable.
JsonValue text(std::string s) { return JsonValue::string(std::move(s)); }
JsonValue num(double d) { return JsonValue::number(d); }
JsonValue integer(std::int64_t i) { return JsonValue::integer(i); }

JsonValue section(const char* form) {
  JsonValue::Array months;
  // Ten month names, one for each of the learner's attendance entries.
  for (const char* m : {"Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"}) months.push_back(text(m));
  JsonValue::Array descriptors;
  // Five descriptor rows, each with the same desc and remark text; only the scale differs.
  for (const char* scale : {"90-100", "85-89", "80-84", "75-79", "Below 75"})
    descriptors.push_back(JsonValue::object({{"scale", text(scale)}, {"desc", text("Outstanding")},
                                             {"remark", text("Passed")}}));
  JsonValue school = JsonValue::object({{"name", text("San Isidro National High School")},
                                        {"region", text("Region IV-A")},
                                        {"division", text("Laguna")},
                                        {"district", text("Calamba East")},
                                        {"address", text("Brgy. Real, Calamba City")}});
  // A style that sets bold on the areas part and a fill for the row key "mapeh". No learner row
  // built here has that key.
  JsonValue style = JsonValue::object(
      {{"parts", JsonValue::object({{"areas", JsonValue::object({{"bold", JsonValue::boolean(true)}})}})},
       {"table", JsonValue::object({{"grades", JsonValue::object({{"fill", JsonValue::object(
                                                                               {{"row:mapeh", text("#eee")}})}})}})}});
  // Only the "form" text differs between calls, so each benchmark picks the form while the rest of
  // the section stays fixed.
  return JsonValue::object({{"school", school},
                            {"class", JsonValue::object({{"grade", integer(7)}, {"section", text("Sampaguita")},
                                                         {"school_year", text("2024-2025")}})},
                            {"months", JsonValue::array(months)},
                            {"descriptors", JsonValue::array(descriptors)},
                            {"style", style},
                            {"form", text(form)}});
}

JsonValue learner(int id) {
  JsonValue::Array rows;
  // Twelve area rows. The first term cycles 85 to 89 with i % 5, and only rows 9 to 11 are marked
  // as components.
  for (int i = 0; i < 12; ++i) {
    rows.push_back(JsonValue::object(
        {{"key", text("area" + std::to_string(i))},
         {"label", text("Learning Area " + std::to_string(i))},
         {"terms", JsonValue::array({num(85 + i % 5), num(86.5), integer(90)})},
         {"final", num(87.17)},
         {"remark", text("Passed")},
         {"component", JsonValue::boolean(i > 8)},
         {"units", integer(3)}}));
  }
  // Ten months of 20 days each, 19 present and 1 absent.
  JsonValue::Array days, present, absent;
  for (int m = 0; m < 10; ++m) {
    days.push_back(integer(20));
    present.push_back(integer(19));
    absent.push_back(integer(1));
  }
  // The name and the lrn text end in the id, so the learners differ. Id 7 gives "DELA CRUZ, Juan
  // 7" and "13651214007". The first comment holds markup.
  return JsonValue::object(
      {{"id", integer(id)},
       {"name", text("DELA CRUZ, Juan " + std::to_string(id))},
       {"age", integer(12)},
       {"sex", text("M")},
       {"lrn", text("1365121400" + std::to_string(id))},
       {"rows", JsonValue::array(rows)},
       {"ga", num(88.25)},
       {"ga_remark", text("Passed")},
       {"attendance", JsonValue::object({{"days", JsonValue::array(days)},
                                         {"present", JsonValue::array(present)},
                                         {"absent", JsonValue::array(absent)}})},
       {"comments", JsonValue::array({text("Participates <b>actively</b> in class."), text("Good progress.")})},
       {"transfer", JsonValue::object({{"admitted_to", text("Grade 8")}})}});
}

// Learner ids run from 1 to `learners`.
JsonValue payload(const char* form, int learners) {
  JsonValue::Array list;
  for (int i = 0; i < learners; ++i) list.push_back(learner(i + 1));
  return JsonValue::object({{"section", section(form)}, {"learners", JsonValue::array(list)}});
}

// Renders `p` once per round; the size of the cards is reported beside the time.
void measure_build(benchmark::State& state, const JsonValue& p) {
  // Only the last round's size is kept for the counter.
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string html = sf9::card_render::build(p);
    bytes = html.size();
    // Keeps the rendered string observable, so the build is not optimized away.
    benchmark::DoNotOptimize(html);
  }
  state.counters["html_bytes"] = static_cast<double>(bytes);
}

void BM_BuildClass(benchmark::State& state, const char* form) {
  // The payload is built before the timed loop, so only build() is measured. range(0) is the
  // number of learners.
  const JsonValue p = payload(form, static_cast<int>(state.range(0)));
  measure_build(state, p);
  // Gives the learner count to the oN complexity fit.
  state.SetComplexityN(state.range(0));
}

// Arg(50) is one class of 50 learners.
BENCHMARK_CAPTURE(BM_BuildClass, k10, "k10")->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildClass, shs_sem, "shs_sem")->Arg(50)->Unit(benchmark::kMillisecond);
// Output size grows with the class; the time must grow linearly with it.
BENCHMARK_CAPTURE(BM_BuildClass, k10_scaling, "k10")->RangeMultiplier(4)->Range(10, 640)->Complexity(benchmark::oN);

// A payload with as many grading periods as a crafted file gives (20,000 and
// 100,000): refused before any card is made, in a small share of a second.
void BM_HostilePeriods(benchmark::State& state) {
  // Starts from a full 50-learner payload and replaces only its section with one that carries
  // range(0) periods, named "P0", "P1" and so on.
  JsonValue p = payload("shs", 50);
  JsonValue::Array periods;
  for (std::int64_t i = 0; i < state.range(0); ++i) periods.push_back(text("P" + std::to_string(i)));
  // The lambda runs once, before timing, so the oversized section is not rebuilt in each round.
  p.set("section", [&] {
    JsonValue s = section("shs");
    s.set("periods", JsonValue::array(periods));
    return s;
  }());
  for (auto _ : state) {
    try {
      // Only BeyondSection is caught; any other exception ends the run.
      benchmark::DoNotOptimize(sf9::card_render::build(p));
    } catch (const sf9::card_render::BeyondSection&) {
    }
  }
}
BENCHMARK(BM_HostilePeriods)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The most a section holds: 1,000 learners, each with 50 learning areas of
// 12 grading periods. Printed within seconds.
void BM_AtTheBounds(benchmark::State& state) {
  // Twelve periods, matching the twelve terms in each row.
  JsonValue s = section("shs");
  JsonValue::Array periods;
  for (int i = 0; i < 12; ++i) periods.push_back(text("P" + std::to_string(i)));
  s.set("periods", JsonValue::array(periods));
  JsonValue::Array learners;
  for (int id = 0; id < 1000; ++id) {
    JsonValue l = learner(id);
    JsonValue::Array rows;
    JsonValue::Array terms;
    // Terms 80 to 91, one for each period.
    for (int t = 0; t < 12; ++t) terms.push_back(num(80 + t));
    for (int a = 0; a < 50; ++a)
      rows.push_back(JsonValue::object({{"key", text("a" + std::to_string(a))}, {"label", text("Subject")},
                                        {"terms", JsonValue::array(terms)}, {"final", num(85)}}));
    // Replaces the learner's twelve default rows with fifty rows that have only a key, label,
    // terms and final.
    l.set("rows", JsonValue::array(rows));
    learners.push_back(l);
  }
  const JsonValue p = JsonValue::object({{"section", s}, {"learners", JsonValue::array(learners)}});
  measure_build(state, p);
}
// A single round, as one render of the thousand learners is already large.
BENCHMARK(BM_AtTheBounds)->Unit(benchmark::kMillisecond)->Iterations(1);

// Broken or hostile markup in a rich-text field, and a long number text in
// the print options: the time must stay linear in the payload's size.
std::string repeat(const char* piece, std::int64_t times) {
  // Repeated appends grow the string in amortized linear time, so building the input does not
  // distort the scaling under test.
  std::string out;
  for (std::int64_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A minimal payload. Its section holds only the print nudge's x, and its one learner holds only a
// name.
JsonValue one_learner(JsonValue name, JsonValue nudge_x) {
  JsonValue section = JsonValue::object(
      {{"print", JsonValue::object({{"nudge", JsonValue::object({{"x", std::move(nudge_x)}})}})}});
  return JsonValue::object({{"section", section},
                            {"learners", JsonValue::array({JsonValue::object({{"name", std::move(name)}})})}});
}

void BM_HostileField(benchmark::State& state, const char* piece, const char* tail) {
  // The name is `piece` repeated range(0) times, followed by `tail`. The nudge is a plain integer
  // 0, so only the name varies.
  const JsonValue p = one_learner(text(repeat(piece, state.range(0)) + tail), integer(0));
  for (auto _ : state) benchmark::DoNotOptimize(sf9::card_render::build(p));
  state.SetComplexityN(state.range(0));
}

// With the default multiplier of 8, the sizes run 1024, 8192, 65536 and 131072 repetitions.
BENCHMARK_CAPTURE(BM_HostileField, stray_end_tags, "<a></q>", "")->Range(1 << 10, 1 << 17)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_HostileField, unfinished_tags, "<a ", "")->Range(1 << 10, 1 << 17)->Complexity(benchmark::oN);
// The tail z=" opens a quoted attribute value that never closes.
BENCHMARK_CAPTURE(BM_HostileField, unclosed_quote, "<a y=\">\" ", "z=\"")->Range(1 << 10, 1 << 17)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_HostileField, unfinished_comments, "<!--x>", "")->Range(1 << 10, 1 << 17)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_HostileField, unfinished_sections, "<![if ]x>", "")->Range(1 << 10, 1 << 17)->Complexity(benchmark::oN);

// A style of many keys that match no cell, as the page keeps them, read from
// the payload's text and rendered: the time must stay linear in the number
// of keys (160,000 is a payload of some 3 MB).
void BM_ManyStyleKeys(benchmark::State& state) {
  // The payload is built as text and parsed inside each round, so the parse cost counts with the
  // render.
  std::string text = R"({"section": {"style": {"table": {"grades": {"fill": {)";
  // Each key is "row:" plus a number, and every one is followed by a comma, so the final "math:1"
  // entry closes the list validly.
  for (std::int64_t i = 0; i < state.range(0); ++i) text += "\"row:" + std::to_string(i) + "\":\"#ccc\",";
  // The learner has a single row, keyed "math", with three terms.
  text += R"("math:1": "#abcdef"}}}}}, "learners": [{"rows": [{"key": "math", "terms": [90, 91, 92]}]}]})";
  for (auto _ : state) benchmark::DoNotOptimize(sf9::card_render::build(sf9::base::parse_json(text).value()));
  state.SetComplexityN(state.range(0));
}
// Sizes 1280, 3125, 15625, 78125 and 160000 keys.
BENCHMARK(BM_ManyStyleKeys)->RangeMultiplier(5)->Range(1280, 160000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Many subject groups over a class of 100 senior-high cards: the groups are
// read once for the class, so the time stays linear in their number.
void BM_ManyGroups(benchmark::State& state) {
  // Groups "g0" to "g(n-1)", all with the same label.
  JsonValue::Array groups;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    groups.push_back(JsonValue::object({{"key", text("g" + std::to_string(i))}, {"label", text("Group")}}));
  JsonValue::Array learners;
  // Each of the 100 learners has one row, "oral", which names only group "g1".
  for (int i = 0; i < 100; ++i)
    learners.push_back(JsonValue::object({{"rows", JsonValue::array({JsonValue::object({{"key", text("oral")},
                                                                                        {"group", text("g1")}})})}}));
  const JsonValue p = JsonValue::object(
      {{"section", JsonValue::object({{"form", text("shs")}, {"groups", JsonValue::array(groups)}})},
       {"learners", JsonValue::array(learners)}});
  for (auto _ : state) benchmark::DoNotOptimize(sf9::card_render::build(p));
  state.SetComplexityN(state.range(0));
}
// Sizes 1024, 4096, 16384 and 65536 groups.
BENCHMARK(BM_ManyGroups)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_LongHexNudge(benchmark::State& state) {
  // The nudge's x is the text "0x" followed by range(0) copies of 'f'. The name stays the fixed
  // "x".
  const JsonValue p = one_learner(text("x"), text("0x" + std::string(static_cast<std::size_t>(state.range(0)), 'f')));
  for (auto _ : state) benchmark::DoNotOptimize(sf9::card_render::build(p));
  state.SetComplexityN(state.range(0));
}
// Sizes 1024, 8192, 65536, 524288 and 1048576 hex digits.
BENCHMARK(BM_LongHexNudge)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

}  // namespace
