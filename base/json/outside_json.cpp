#include "base/json/outside_json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json/json_plain_reader.h"
#include "base/json/json_value.h"
#include "base/json/member_index.h"

namespace sf9::base {

JsonTooDeep::JsonTooDeep(std::size_t max_depth)
    : std::invalid_argument("the JSON nests deeper than " + std::to_string(max_depth) + " levels") {}
JsonTooDeep::~JsonTooDeep() = default;

namespace {

using Json = nlohmann::ordered_json;

// The maps being read, innermost last, each with the index of its members,
// so that a map of many keys reads in time in proportion to its size: a
// repeated key keeps its first place and takes the last value, as nlohmann's
// own reading has it (its ordered map searches its members one by one).
class OpenMaps {
 public:
  // Where the value of `key` goes in `map`, the innermost value being read.
  Json* member(Json& map, std::string&& key) {
    // Only the innermost map gets members, so one without an entry on top
    // gets its first.
    if (open_.empty() || open_.back().map != &map) open_.push_back({&map, {}});
    auto& members = map.get_ref<Json::object_t&>();
    MemberIndex& index = open_.back().index;
    if (const std::size_t at = index.find(members, key); at < members.size()) return &members.data()[at].second;
    members.emplace_back(std::move(key), nullptr);
    index.appended(members);
    return &members.back().second;
  }
  // `value` has been read whole.
  void closed(const Json& value) {
    if (!open_.empty() && open_.back().map == &value) open_.pop_back();
  }

 private:
  struct Open {
    const Json* map;
    MemberIndex index;
  };
  std::vector<Open> open_;
};

// nlohmann's reading, building the value as its own builder does, stopped at
// the first container past the bound (counting the containers already open).
// A parse callback would do the same with a call for every value, half as
// slow again.
class BoundedBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  BoundedBuilder(Json& result, std::size_t max_depth) : root_(result), max_depth_(max_depth) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(number_integer_t v) { return put(v); }
  bool number_unsigned(number_unsigned_t v) { return put(v); }
  bool number_float(number_float_t v, const string_t&) { return put(v); }
  bool string(string_t& v) { return put(std::move(v)); }
  bool binary(binary_t& v) { return put(std::move(v)); }
  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool key(string_t& key) {
    member_ = maps_.member(*open_.back(), std::move(key));
    return true;
  }
  bool end_object() {
    maps_.closed(*open_.back());
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  // nlohmann's own exception, of its own type.
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  template <typename Value>
  Json* place(Value&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<Value>(v));
      return &root_;
    }
    Json& top = *open_.back();
    if (top.is_array()) {
      auto& items = top.get_ref<Json::array_t&>();
      items.emplace_back(std::forward<Value>(v));
      return &items.back();
    }
    *member_ = Json(std::forward<Value>(v));
    return member_;
  }
  template <typename Value>
  bool put(Value&& v) {
    place(std::forward<Value>(v));
    return true;
  }
  bool open(Json::value_t kind) {
    if (open_.size() >= max_depth_) throw JsonTooDeep(max_depth_);
    open_.push_back(place(kind));
    return true;
  }

  Json& root_;
  std::size_t max_depth_;
  std::vector<Json*> open_;  // each is the last item or the current member of the one below: none moves while open
  Json* member_ = nullptr;
  OpenMaps maps_;
};

// nlohmann's values as the plain reader builds them.
struct NlohmannTree {
  using Value = Json;
  using Text = std::string;
  // A map's members hold their keys const, so growing it copies every value
  // already read, whole: room for the members of any map the page sends.
  static void object(Json& v) {
    v = Json::object();
    v.get_ref<Json::object_t&>().reserve(16);
  }
  static void array(Json& v) { v = Json::array(); }
  static bool is_object(const Json& v) { return v.is_object(); }
  static Json* item(Json& array) {
    auto& items = array.get_ref<Json::array_t&>();
    items.emplace_back();
    return &items.back();
  }
  // A repeated key keeps its first place and takes the last value.
  Json* member(Json& object, std::string key) { return maps_.member(object, std::move(key)); }
  void closed(const Json& value) { maps_.closed(value); }
  static void string(Json& v, std::string s) { v = std::move(s); }
  static void boolean(Json& v, bool b) { v = b; }
  static void null(Json& v) { v = nullptr; }
  // nlohmann keeps integers unsigned unless negative.
  static void integer(Json& v, bool negative, std::uint64_t magnitude) {
    if (negative) v = -static_cast<std::int64_t>(magnitude);
    else v = magnitude;
  }
  static void number(Json& v, double d) { v = d; }

  OpenMaps maps_;
};

}  // namespace

nlohmann::ordered_json parse_outside_json(std::string_view text, std::size_t max_depth) {
  if (std::optional<Json> value = PlainJsonReader<NlohmannTree>(text, max_depth).read()) return std::move(*value);
  Json result;
  BoundedBuilder builder(result, max_depth);
  Json::sax_parse(repair_lone_surrogates(text), &builder);
  return result;
}

void set_members(Json& into, const Json& from, const std::function<bool(const std::string&)>& keep) {
  auto& members = into.get_ref<Json::object_t&>();
  MemberIndex index;
  index.rebuild(members);
  for (const auto& [key, value] : from.get_ref<const Json::object_t&>()) {
    if (keep && !keep(key)) continue;
    if (const std::size_t at = index.find(members, key); at < members.size()) {
      members.data()[at].second = value;
      continue;
    }
    members.emplace_back(key, value);
    index.appended(members);
  }
}

}  // namespace sf9::base
