#include "base/json/outside_json.h"

#include <cstdint>
#include <optional>

#include "base/json/json_plain_reader.h"
#include "base/json/json_value.h"

namespace sf9::base {

JsonTooDeep::JsonTooDeep(std::size_t max_depth)
    : std::invalid_argument("the JSON nests deeper than " + std::to_string(max_depth) + " levels") {}
JsonTooDeep::~JsonTooDeep() = default;

namespace {

using Json = nlohmann::ordered_json;

// nlohmann's own value builder, stopped at the first container past the
// bound (counting the containers already open). A parse callback would do
// the same with a call for every value, half as slow again.
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  BoundedBuilder(Json& result, std::size_t max_depth) : json_sax_dom_parser(result, true), max_depth_(max_depth) {}
  bool start_object(std::size_t len) {
    open();
    return json_sax_dom_parser::start_object(len);
  }
  bool start_array(std::size_t len) {
    open();
    return json_sax_dom_parser::start_array(len);
  }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

 private:
  void open() {
    if (depth_ >= max_depth_) throw JsonTooDeep(max_depth_);
    ++depth_;
  }
  std::size_t max_depth_;
  std::size_t depth_ = 0;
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
  static Json* member(Json& object, std::string key) { return &object[std::move(key)]; }
  static void string(Json& v, std::string s) { v = std::move(s); }
  static void boolean(Json& v, bool b) { v = b; }
  static void null(Json& v) { v = nullptr; }
  // nlohmann keeps integers unsigned unless negative.
  static void integer(Json& v, bool negative, std::uint64_t magnitude) {
    if (negative) v = -static_cast<std::int64_t>(magnitude);
    else v = magnitude;
  }
  static void number(Json& v, double d) { v = d; }
};

}  // namespace

nlohmann::ordered_json parse_outside_json(std::string_view text, std::size_t max_depth) {
  if (std::optional<Json> value = PlainJsonReader<NlohmannTree>(text, max_depth).read()) return std::move(*value);
  Json result;
  BoundedBuilder builder(result, max_depth);
  Json::sax_parse(repair_lone_surrogates(text), &builder);
  return result;
}

}  // namespace sf9::base
