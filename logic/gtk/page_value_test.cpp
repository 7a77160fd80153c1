// The page's value of an answer, revived as the page's side of the bridge
// does, is what JSON.parse makes of the answer's JSON text, compared in a
// JavaScript context of its own.
#include "logic/gtk/page_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/json_text.h"

namespace sf9::logic::gtk {
namespace {

// Kinds, numbers (-0 apart from 0), keys in their order with their
// descriptors, and prototypes, all the way down.
constexpr const char* kSame = R"js((function same(a, b) {
  if (typeof a !== typeof b) return false;
  if (typeof a !== "object" || a === null || b === null) return Object.is(a, b);
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Object.getPrototypeOf(a) !== Object.getPrototypeOf(b)) return false;
  var ka = Object.getOwnPropertyNames(a), kb = Object.getOwnPropertyNames(b);
  if (ka.length !== kb.length) return false;
  for (var i = 0; i < ka.length; i++) {
    if (ka[i] !== kb[i]) return false;
    var da = Object.getOwnPropertyDescriptor(a, ka[i]), db = Object.getOwnPropertyDescriptor(b, kb[i]);
    if (da.writable !== db.writable || da.enumerable !== db.enumerable || da.configurable !== db.configurable)
      return false;
    if (!same(da.value, db.value)) return false;
  }
  return true;
}))js";

Json nested(int depth) {
  Json value = "core";
  for (int i = 0; i < depth; ++i) value = Json::array({value, Json::object({{"d", i}})});
  return value;
}

TEST(PageValue, IsWhatThePageReadsFromTheAnswersText) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Json> answers = {
      Json::parse(R"({"ok": true, "html": "<p class=\"x\">Se\u00f1ora \u2014 \ud83d\udcda\n\t</p>", "title": "SF9"})"),
      Json(std::string("a\0b", 3)),
      Json("not \xff UTF-8 \xc3"),
      Json::object({{"__proto__", Json::object({{"polluted", true}})}, {"constructor", 1}}),
      Json::object({{"b", 1}, {"2", 2}, {"1", 3}, {"", 4}}),
      Json::object({{std::string("nul\0key", 7), 1}, {"after", 2}}),
      Json::object({{"bad \xfe key", 1}}),
      Json::array({std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max(),
                   9007199254740993LL, 1.5, -0.0, 0.1, 1e300, std::nan(""), inf, -inf}),
      Json::array({Json::object(), Json::array(), nullptr, true, false, ""}),
      // Lists that look like the forms maps and lists cross in.
      Json::array({0, 1}), Json::array({1, "k", "v"}), Json::object({{"k", Json::array({1, "a"})}, {"0", Json::array({0})}}),
      nested(300),
      nullptr,
      "settings",
      42,
  };
  JSCContext* context = jsc_context_new();
  JSCValue* same = jsc_context_evaluate(context, kSame, -1);
  ASSERT_TRUE(jsc_value_is_function(same));
  const std::string revive_text = "(" + std::string(kReviveAnswer) + ")";
  JSCValue* revive = jsc_context_evaluate(context, revive_text.c_str(), -1);
  ASSERT_TRUE(jsc_value_is_function(revive));
  const auto page_reads = [&](const Json& answer) {
    JSCValue* sent = page_value(context, answer);
    JSCValue* got = jsc_value_function_call(revive, JSC_TYPE_VALUE, sent, G_TYPE_NONE);
    g_object_unref(sent);
    return got;
  };
  for (const Json& answer : answers) {
    const std::string text = base::json_text(answer, base::BadUtf8::Replace);
    JSCValue* got = page_reads(answer);
    JSCValue* want = jsc_value_new_from_json(context, text.c_str());
    JSCValue* verdict = jsc_value_function_call(same, JSC_TYPE_VALUE, got, JSC_TYPE_VALUE, want, G_TYPE_NONE);
    EXPECT_TRUE(jsc_value_to_boolean(verdict)) << text.substr(0, 200);
    g_object_unref(verdict);
    g_object_unref(want);
    g_object_unref(got);
  }
  // A member named "__proto__" is the answer's own, not its prototype.
  JSCValue* got = page_reads(answers[3]);
  JSCValue* polluted = jsc_value_object_get_property(got, "polluted");
  EXPECT_TRUE(jsc_value_is_undefined(polluted));
  g_object_unref(polluted);
  g_object_unref(got);
  g_object_unref(revive);
  g_object_unref(same);
  g_object_unref(context);
}

}  // namespace
}  // namespace sf9::logic::gtk
