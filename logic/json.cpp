/*
 * Implements is_truthy by the value's JSON kind: numbers are false only at zero, strings and
 * containers only when empty, and any other kind counts as true.
 */
#include "logic/json.h"

namespace sf9::logic {

bool is_truthy(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return false;
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    // -0.0 compares equal to 0.0, so it is false too.
    case Json::value_t::number_float: return value.get<double>() != 0.0;
    case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return !value.empty();
    default: return true;
  }
}

}  // namespace sf9::logic
