#include "base/json/member_index.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/json/json_value.h"
#include "base/json/outside_json.h"
#include "base/testing/bounded_run.h"
#include "base/testing/colliding_keys.h"

namespace sf9::base {
namespace {

using Json = nlohmann::ordered_json;

std::string key_of(std::size_t i) { return "k" + std::to_string(i); }

// {"k0":0,"k1":1,...}: `n` members, each holding its number.
std::string map_text(std::size_t n) {
  std::string text = "{";
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    text += '"' + key_of(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

// The roads a text takes into a value: the plain reader, and nlohmann's
// reading, which a byte order mark (JsonValue) or a lone surrogate in a
// string (nlohmann values) sends it down.
Result<JsonValue> json_value(const std::string& text, bool nlohmann_road) {
  return parse_json(nlohmann_road ? "\xef\xbb\xbf" + text : text);
}
Json outside_value(const std::string& text, bool nlohmann_road) {
  if (!nlohmann_road) return parse_outside_json(text);
  // The surrogate goes into a member of its own at the end.
  return parse_outside_json(text.substr(0, text.size() - 1) + (text.size() > 2 ? "," : "") + "\"s\":\"\\ud800\"}");
}

// Maps around the size where the index takes over from the search from the
// front: every key is found where it was put, keys that are not there are
// not, and the members keep their order.
TEST(MemberIndex, FindsEachKeyInMapsOfEverySize) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, MemberIndex::kIndexedAbove,
                              MemberIndex::kIndexedAbove + 1, std::size_t{17}, std::size_t{1000}, std::size_t{20000}}) {
    JsonValue set_one_by_one = JsonValue::object();
    JsonValue::Object members;
    for (std::size_t i = 0; i < n; ++i) {
      set_one_by_one.set(key_of(i), JsonValue::integer(static_cast<std::int64_t>(i)));
      members.emplace_back(key_of(i), JsonValue::integer(static_cast<std::int64_t>(i)));
    }
    const std::string text = map_text(n);
    const auto plain = json_value(text, false);
    const auto nlohmann = json_value(text, true);
    ASSERT_TRUE(plain && nlohmann) << n;
    const std::pair<const char*, JsonValue> values[] = {{"set", set_one_by_one},
                                                        {"made whole", JsonValue::object(std::move(members))},
                                                        {"plain reader", plain.value()},
                                                        {"nlohmann's reading", nlohmann.value()}};
    for (const auto& [road, value] : values) {
      ASSERT_EQ(value.as_object().size(), n) << road << " " << n;
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(value.as_object()[i].first, key_of(i)) << road << " " << n;
        const JsonValue* found = value.find(key_of(i));
        ASSERT_NE(found, nullptr) << road << " " << n << " " << i;
        ASSERT_EQ(found, &value.as_object()[i].second) << road << " " << n << " " << i;
      }
      for (const char* missing : {"", "k", "k-1", "K0", "k0 ", "s"})
        EXPECT_EQ(value.find(missing), nullptr) << road << " " << n << " " << missing;
      EXPECT_EQ(value.find(key_of(n)), nullptr) << road << " " << n;
      EXPECT_EQ(to_json(value), text) << road << " " << n;
    }
    for (const bool nlohmann_road : {false, true}) {
      const Json read = outside_value(text, nlohmann_road);
      ASSERT_EQ(read.size(), n + (nlohmann_road ? 1 : 0));
      for (std::size_t i = 0; i < n; ++i) {
        const auto it = read.find(key_of(i));
        ASSERT_NE(it, read.end()) << n << " " << i;
        ASSERT_EQ(*it, i);
        ASSERT_EQ(std::next(read.begin(), static_cast<std::ptrdiff_t>(i)).key(), key_of(i));
      }
    }
  }
}

// Whichever way a map comes in, a repeated key keeps its first place and
// takes its last value, as nlohmann's reading (searching its members one by
// one) has always had it, in small maps and large, at the front, in the
// middle and at the end, with the value of a container too.
TEST(MemberIndex, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  for (const std::size_t n : {std::size_t{5}, std::size_t{3000}}) {
    std::string text = map_text(n);
    text.pop_back();
    const std::vector<std::size_t> repeated = {0, n / 2, n - 1, 0};
    for (std::size_t r = 0; r < repeated.size(); ++r)
      text += ",\"" + key_of(repeated[r]) + "\":{\"again\":[" + std::to_string(r) + "]}";
    text += ",\"" + key_of(n - 1) + "\":-1}";
    const std::string want = Json::parse(text).dump();  // nlohmann's own reading, written out
    EXPECT_NE(want.find("\"k0\":{\"again\":[3]}"), std::string::npos) << want;

    for (const bool nlohmann_road : {false, true}) {
      const auto value = json_value(text, nlohmann_road);
      ASSERT_TRUE(value);
      EXPECT_EQ(to_json(value.value()), want) << n << " " << nlohmann_road;
      EXPECT_EQ(to_json(*value.value().find(key_of(n / 2))), "{\"again\":[1]}");
      Json outside = outside_value(text, nlohmann_road);
      outside.erase("s");  // the surrogate's member
      EXPECT_EQ(outside.dump(), want) << n << " " << nlohmann_road;
    }
  }
}

// Made whole from members that repeat a key, a map finds the first, as a
// search from the front does; set() then changes that first one in place.
TEST(MemberIndex, MadeWholeWithRepeatedKeysFindsTheFirst) {
  for (const std::size_t n : {std::size_t{4}, std::size_t{40}}) {
    JsonValue::Object members;
    for (std::size_t i = 0; i < n; ++i)
      members.emplace_back(i % 2 == 0 ? "twice" : key_of(i), JsonValue::integer(static_cast<std::int64_t>(i)));
    JsonValue map = JsonValue::object(std::move(members));
    EXPECT_EQ(map.find("twice")->as_int(), 0) << n;
    map.set("twice", JsonValue::string("first"));
    EXPECT_EQ(map.as_object()[0].second, JsonValue::string("first"));
    EXPECT_EQ(map.as_object()[2].second, JsonValue::integer(2));
    map.set("new", JsonValue::boolean(true));
    EXPECT_EQ(map.as_object().back().first, "new");
    EXPECT_EQ(map.find("new"), &map.as_object().back().second);
  }
}

// A copy shares the map it was made from, with its index; a map moved, or
// carried in lists and maps that grow and so move their members, is found
// the same.
TEST(MemberIndex, CopiesAndMovesKeepTheIndex) {
  const auto expect_whole = [](const JsonValue& map, std::size_t n, const char* how) {
    ASSERT_TRUE(map.is_object()) << how;
    ASSERT_EQ(map.as_object().size(), n) << how;
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_EQ(map.find(key_of(i))->as_int(), static_cast<std::int64_t>(i)) << how << " " << i;
    EXPECT_EQ(map.find("absent"), nullptr) << how;
  };
  constexpr std::size_t n = 500;
  JsonValue original = parse_json(map_text(n)).value();

  JsonValue copy = original;
  expect_whole(copy, n, "copied");
  copy.set(key_of(n), JsonValue::integer(static_cast<std::int64_t>(n)));  // both see the member set through either
  expect_whole(original, n + 1, "set through a copy");
  original.set(key_of(n + 1), JsonValue::integer(static_cast<std::int64_t>(n + 1)));
  expect_whole(copy, n + 2, "set through the original");

  JsonValue moved = std::move(copy);
  expect_whole(moved, n + 2, "moved");
  JsonValue assigned = JsonValue::object();
  assigned = std::move(moved);
  expect_whole(assigned, n + 2, "move-assigned");
  JsonValue copy_assigned;
  copy_assigned = assigned;
  expect_whole(copy_assigned, n + 2, "copy-assigned");

  JsonValue::Array list;
  JsonValue holder = JsonValue::object();
  for (std::size_t i = 0; i < 100; ++i) {
    list.push_back(original);
    holder.set(key_of(i), original);
  }
  for (std::size_t i = 0; i < 100; ++i) {
    expect_whole(list[i], n + 2, "in a list that grew");
    expect_whole(*holder.find(key_of(i)), n + 2, "in a map that grew");
  }
}

// The sizes the release answer and the print payload may reach: each road
// reads a map of 330,000 keys, one on its own and one deeper inside, and
// every key is then looked up, in a small share of the time that searching
// the members one by one took (minutes). CPU time, which a loaded machine
// does not stretch as it stretches the clock.
TEST(MemberIndex, LargeMapsReadAndLookedUpInTimeInProportionToTheirSize) {
  constexpr std::size_t n = 330000;
  constexpr double kCpuBound = 20;  // seconds; some 2 s here
  const testing::Outcome out = testing::in_child([] {
    const std::clock_t start = std::clock();
    const std::string alone = map_text(n);
    const std::string inside = "{\"a\":[1,{\"b\":" + alone + "}],\"z\":0}";
    for (const bool nlohmann_road : {false, true}) {
      for (const bool deeper : {false, true}) {
        const std::string where = std::string(nlohmann_road ? "nlohmann's reading" : "the plain reader") +
                                  (deeper ? ", deeper inside" : ", on its own");
        const auto value = json_value(deeper ? inside : alone, nlohmann_road);
        if (!value) return where + ": " + value.error();
        const JsonValue& map = deeper ? *value.value().find("a")->as_array()[1].find("b") : value.value();
        for (std::size_t i = 0; i < n; ++i) {
          const JsonValue* found = map.find(key_of(i));
          if (found == nullptr || found->as_int() != static_cast<std::int64_t>(i)) return where + ": lost " + key_of(i);
        }
        const Json read = outside_value(deeper ? inside : alone, nlohmann_road);
        const Json& outside = deeper ? read["a"][1]["b"] : read;
        if (outside.size() != n + (nlohmann_road && !deeper ? 1 : 0)) return where + ": nlohmann value of another size";
      }
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (seconds > kCpuBound) return "took " + std::to_string(seconds) + " s of CPU time";
    return std::string();
  });
  EXPECT_TRUE(out.wanted) << out.detail;
}

// Keys made to share one std::hash value, which crowded into one run of the
// index's table and cost minutes, read and are looked up on every road in
// about the time ordinary keys of the same length take.
TEST(MemberIndex, KeysSharingTheStandardHashCostWhatOrdinaryKeysCost) {
  constexpr std::size_t n = 100000;
  const std::vector<std::string> crafted = testing::keys_sharing_std_hash(n);
  if (crafted.empty()) GTEST_SKIP() << "std::hash is not the function the keys were made for";
  const std::vector<std::string> ordinary = testing::ordinary_keys(n);
  const testing::Outcome out = testing::in_child([&] {
    // The CPU time to read a map of `keys` on each road and find each key;
    // negative when a key is lost.
    const auto cost = [](const std::vector<std::string>& keys) {
      std::string text = "{";
      for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i > 0 ? "," : "") + testing::json_string(keys[i]) + ":" + std::to_string(i);
      text += "}";
      const std::clock_t start = std::clock();
      for (const bool nlohmann_road : {false, true}) {
        const auto value = json_value(text, nlohmann_road);
        const Json outside = outside_value(text, nlohmann_road);
        if (!value) return -1.0;
        // nlohmann's own find() searches one by one: its members are checked in order.
        auto member = outside.begin();
        for (std::size_t i = 0; i < keys.size(); ++i, ++member) {
          const JsonValue* found = value.value().find(keys[i]);
          if (found == nullptr || found->as_int() != static_cast<std::int64_t>(i) || member.key() != keys[i]) return -1.0;
        }
      }
      return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    };
    const double ordinary_seconds = cost(ordinary);
    const double crafted_seconds = cost(crafted);
    if (ordinary_seconds < 0 || crafted_seconds < 0) return std::string("a key was lost");
    return testing::costs_at_most_twice("crafted keys", crafted_seconds, ordinary_seconds);
  });
  EXPECT_TRUE(out.wanted) << out.detail;
}

// Setting one map's members into another is what `into[key] = value` does
// one after another, in maps of every size around the index's threshold.
TEST(MemberIndex, SetMembersAsOneAfterAnother) {
  for (const std::size_t n : {0u, 3u, 8u, 9u, 40u}) {
    Json into = Json::object();
    Json from = Json::object();
    for (std::size_t i = 0; i < n; ++i) into[key_of(i)] = i;
    for (std::size_t i = n / 2; i < n + 5; ++i) from[key_of(i)] = -static_cast<int>(i);
    from["skip"] = true;
    Json want = into;
    for (const auto& [key, value] : from.items())
      if (key != "skip") want[key] = value;
    set_members(into, from, [](const std::string& key) { return key != "skip"; });
    EXPECT_EQ(into.dump(), want.dump()) << n << " members";
  }
}

// A settings file or a patch of many keys merged in time in proportion to
// its size (searching one by one took minutes).
TEST(MemberIndex, SetMembersOfLargeMapsInTimeInProportionToTheirSize) {
  constexpr std::size_t n = 330000;
  constexpr double kCpuBound = 20;  // seconds; well under 1 s here
  const testing::Outcome out = testing::in_child([] {
    const std::clock_t start = std::clock();
    Json into = Json::object();
    const Json from = parse_outside_json(map_text(n));
    set_members(into, from);
    set_members(into, from);
    if (into.size() != n || into.back() != n - 1) return std::string("members lost");
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (seconds > kCpuBound) return "took " + std::to_string(seconds) + " s of CPU time";
    return std::string();
  });
  EXPECT_TRUE(out.wanted) << out.detail;
}

}  // namespace
}  // namespace sf9::base
