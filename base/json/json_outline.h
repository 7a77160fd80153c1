#pragma once
// Where the values of a JSON array lie in its text, found without reading
// them into values. The bridge keeps a call's arguments as the page wrote
// them until an operation asks for one, so a whole class's cards handed on
// to a library, which reads JSON text itself, are never read here at all.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"
#include "base/json/json_value.h"

namespace sf9::base {

struct JsonOutline {
  struct Member {
    std::string key;
    std::string_view text;
  };
  struct Item {
    std::string_view text;
    bool is_object = false;
    std::vector<Member> members;  // a map's, in the text's order, a repeated key each time
  };
  std::vector<Item> items;
};

// The outline of a JSON array that the plain reader reads as written (see
// json_plain_reader.h): each item's text then reads alone, by either reader,
// to the value it holds in the array, and a library reading it gets what it
// would get from that value written out again. None for any other text,
// which is to be read into values. The outline holds views into text.
SF9_EXPORT std::optional<JsonOutline> outline_json_array(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

}  // namespace sf9::base
