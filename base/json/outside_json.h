#pragma once
// JSON text from outside the process (the page, the settings file, a tool's
// input) as an nlohmann value: lone surrogates become U+FFFD, and nesting
// deeper than kMaxJsonDepth is refused before the value is ever copied,
// walked or dumped, all of which recurse.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/export.h"
#include "base/json/json_value.h"

namespace sf9::base {

class SF9_EXPORT JsonTooDeep : public std::invalid_argument {
 public:
  explicit JsonTooDeep(std::size_t max_depth);
  ~JsonTooDeep() override;
};

// The settings file keeps the page's values two levels down (the file's map,
// then "settings"), so it may nest that much deeper than any value the page
// sends, and still reads back.
inline constexpr std::size_t kMaxSettingsFileDepth = kMaxJsonDepth + 2;

// Throws JsonTooDeep for a deep text and nlohmann's parse_error for text
// that is not one JSON document.
SF9_EXPORT nlohmann::ordered_json parse_outside_json(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// Sets each member of the map `from` that `keep` accepts into the map `into`,
// as `into[key] = value` would one after another (a key `into` holds keeps its
// place, a new one goes last), in time in proportion to the two sizes: the
// ordered map's own operator[] searches its members one by one.
SF9_EXPORT void set_members(nlohmann::ordered_json& into, const nlohmann::ordered_json& from,
                            const std::function<bool(const std::string&)>& keep = {});

}  // namespace sf9::base
