#include "base/outside_json.h"

#include "base/json_value.h"

namespace sf9::base {

JsonTooDeep::JsonTooDeep(std::size_t max_depth)
    : std::invalid_argument("the JSON nests deeper than " + std::to_string(max_depth) + " levels") {}
JsonTooDeep::~JsonTooDeep() = default;

nlohmann::ordered_json parse_outside_json(std::string_view text, std::size_t max_depth) {
  using Json = nlohmann::ordered_json;
  // The parser keeps its own stack; the callback stops it at the first
  // container past the bound (depth counts the containers already open).
  const auto bound = [max_depth](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        static_cast<std::size_t>(depth) >= max_depth)
      throw JsonTooDeep(max_depth);
    return true;
  };
  return Json::parse(repair_lone_surrogates(text), bound);
}

}  // namespace sf9::base
