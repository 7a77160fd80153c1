// What the page's side of the bridge settles with for each reply's text, run
// in a JavaScript context of its own, as WebKit hands the text over: the
// message of the Error the page's Promise is rejected with.
#include "logic/gtk/page_reply.h"

#include <jsc/jsc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_text.h"
#include "base/text/utf8.h"
#include "doc_store/doc_store.h"

namespace sf9::logic::gtk {
namespace {

// {"value": <what settle answered>} or {"thrown": <the message it threw>}.
constexpr const char* OUTCOME = R"js((function (settle, text) {
  try {
    return JSON.stringify({value: settle(new Error(text))});
  } catch (e) {
    return JSON.stringify({thrown: e.message});
  }
}))js";

class PageReply : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = jsc_context_new();
    const std::string settle_text = "(" + std::string(SETTLE_REPLY) + ")";
    settle_ = jsc_context_evaluate(context_, settle_text.c_str(), -1);
    outcome_ = jsc_context_evaluate(context_, OUTCOME, -1);
    ASSERT_TRUE(jsc_value_is_function(settle_));
    ASSERT_TRUE(jsc_value_is_function(outcome_));
  }
  void TearDown() override {
    g_object_unref(outcome_);
    g_object_unref(settle_);
    g_object_unref(context_);
  }

  // What the page gets for a reply whose text WebKit carried.
  Json settled(const std::string& text) {
    EXPECT_TRUE(base::is_valid_utf8(text));
    EXPECT_EQ(text.find('\0'), std::string::npos) << "the text goes as a C string";
    JSCValue* given = jsc_value_new_string(context_, text.c_str());
    JSCValue* got = jsc_value_function_call(outcome_, JSC_TYPE_VALUE, settle_, JSC_TYPE_VALUE, given, G_TYPE_NONE);
    char* json = jsc_value_to_string(got);
    Json result = Json::parse(json);
    g_free(json);
    g_object_unref(got);
    g_object_unref(given);
    return result;
  }

  JSCContext* context_ = nullptr;
  JSCValue* settle_ = nullptr;
  JSCValue* outcome_ = nullptr;
};

TEST_F(PageReply, AnswersReachThePageAsTheirValues) {
  const std::vector<Json> answers = {
      Json::parse(R"({"ok": true, "html": "<p class=\"x\">Se\u00f1ora \u2014 \ud83d\udcda\n\t</p>", "title": "SF9"})"),
      Json::object({{"b", 1}, {"z", 2}, {"a", 3}, {"", 4}, {"__proto__", Json::object({{"own", true}})}}),
      Json(std::string("nul \0 inside", 12)),
      Json::array({Json::object(), Json::array(), nullptr, true, false, "", -1.5}),
      // Texts that begin as the marks do are the answer's own.
      Json("\x01\x02"),
      nullptr,
  };
  for (const Json& answer : answers) {
    const Json got = settled(reply_text({true, base::json_text(answer, base::BadUtf8::Replace)}));
    EXPECT_EQ(got, Json::object({{"value", answer}})) << answer.dump();
  }
  // A text that is not UTF-8 reads as the page would read its JSON text.
  EXPECT_EQ(settled(reply_text({true, base::json_text(Json::object({{"name", "Ma\xffria"}}), base::BadUtf8::Replace)})),
            Json::parse(R"({"value": {"name": "Ma\ufffdria"}})"));
}

TEST_F(PageReply, FailuresRejectWithTheirText) {
  struct Case {
    std::string failure;
    std::string thrown;
  };
  const std::vector<Case> cases = {
      {"Could not save the file.", "Could not save the file."},
      {"\x01{\"ok\": true}", "\x01{\"ok\": true}"},  // never taken for an answer
      {"bad \xfe byte", "bad \xef\xbf\xbd byte"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(settled(reply_text({false, c.failure})), Json::object({{"thrown", c.thrown}})) << c.failure;
  // WebKit's own failures carry no mark and reach the page as they are.
  EXPECT_EQ(settled("the bridge answers the application's own page only"),
            Json::parse(R"({"thrown": "the bridge answers the application's own page only"})"));
}

// The largest text a document within the store's bound holds (a plain file
// is its own text), written so that the answer doubles it, reaches the page
// whole and parses there as the page parses a document.
TEST_F(PageReply, ADocumentAtTheSizeBoundReachesThePageWhole) {
  const std::string head = R"({"parvela_sf9": {"version": 1}, "section": {"school": {"logo_school": ")";
  const std::string tail = R"("}}, "learners": []})";
  const std::size_t quotes = (doc_store::MAX_DOCUMENT_BYTES - head.size() - tail.size()) / 2;
  std::string text = head;
  text.reserve(doc_store::MAX_DOCUMENT_BYTES);
  for (std::size_t i = 0; i < quotes; ++i) text += "\\\"";
  text += tail;
  Json answer = Json::object({{"status", "success"}, {"content", std::move(text)}});
  const std::string reply = reply_text({true, base::json_text(answer, base::BadUtf8::Replace)});
  answer = nullptr;
  JSCValue* opened = jsc_context_evaluate(context_, R"js((function (settle, text) {
    return String(JSON.parse(settle(new Error(text)).content).section.school.logo_school.length);
  }))js", -1);
  JSCValue* given = jsc_value_new_string(context_, reply.c_str());
  JSCValue* got = jsc_value_function_call(opened, JSC_TYPE_VALUE, settle_, JSC_TYPE_VALUE, given, G_TYPE_NONE);
  char* length = jsc_value_to_string(got);
  EXPECT_EQ(std::string(length), std::to_string(quotes));
  g_free(length);
  g_object_unref(got);
  g_object_unref(given);
  g_object_unref(opened);
}

}  // namespace
}  // namespace sf9::logic::gtk
