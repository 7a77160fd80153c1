#include "logic/args.h"

#include <gtest/gtest.h>

#include <string>

namespace sf9::logic {
namespace {

Args outlined(const std::string& text) { return Args(base::outline_json_array(text).value()); }

// Kept as the page wrote them, the arguments read to the values the whole
// text holds, and a payload hands on the page's own text.
TEST(Args, ThePageTextIsReadWhenAsked) {
  const std::string text = R"( ["card", { "section" : {"class": {"grade": 7}}, "learners": [1, 2.50],
      "section": {"class": {"grade": 8}} }, [], null ] )";
  Args args = outlined(text);
  const Json whole = Json::parse(text);
  ASSERT_EQ(args.size(), 4u);
  for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args[i], whole[i]) << i;
  const Payload payload = args.payload(1);
  EXPECT_TRUE(payload.is_object());
  EXPECT_EQ(payload.text(), R"({ "section" : {"class": {"grade": 7}}, "learners": [1, 2.50],
      "section": {"class": {"grade": 8}} })");
  // A repeated key holds its last value, as the map read from the text does.
  EXPECT_EQ(payload.member_text("section"), R"({"class": {"grade": 8}})");
  EXPECT_EQ(Json::parse(*payload.member_text("section")), args[1]["section"]);
  EXPECT_EQ(payload.member_text("absent"), std::nullopt);
  EXPECT_EQ(payload.member_text("grade"), std::nullopt);  // a member of a member is not the map's
  EXPECT_FALSE(args.payload(2).is_object());
  EXPECT_EQ(args.payload(2).member_text("section"), std::nullopt);
  EXPECT_EQ(args.payload(3).text(), "null");
  args.resize(6);
  EXPECT_EQ(args[5], nullptr);
  EXPECT_EQ(args.payload(5).text(), "null");
}

// Arguments given as values answer the same questions from the values.
TEST(Args, ValuesAnswerAsTheirTextWould) {
  const Args args = {"card", Json::parse(R"({"section": {"class": {"grade": 7}}, "learners": []})"), "text"};
  ASSERT_EQ(args.size(), 3u);
  EXPECT_TRUE(args.payload(1).is_object());
  EXPECT_EQ(args.payload(1).text(), R"({"section":{"class":{"grade":7}},"learners":[]})");
  EXPECT_EQ(args.payload(1).member_text("section"), R"({"class":{"grade":7}})");
  EXPECT_EQ(args.payload(1).member_text("absent"), std::nullopt);
  EXPECT_FALSE(args.payload(2).is_object());
  EXPECT_EQ(args.payload(2).member_text("section"), std::nullopt);
}

}  // namespace
}  // namespace sf9::logic
