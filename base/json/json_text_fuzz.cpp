// Any bytes as a text and as a key: the bulk writer writes what dump()
// writes, or fails as dump() fails on text that is not UTF-8. The same bytes
// as a JSON text: the reader of nlohmann values reads what nlohmann reads,
// repeated keys and all, and JsonValue reads alike on both its roads.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/json/json_text.h"
#include "base/json/json_value.h"
#include "base/json/outside_json.h"

using Json = nlohmann::ordered_json;

namespace {

void read_as_json(const std::string& text) {
  std::string got, want;
  try {
    got = sf9::base::parse_outside_json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const sf9::base::JsonTooDeep&) {
    return;  // nlohmann alone has no bound
  } catch (const Json::exception& e) {
    got = e.what();
  }
  try {
    want = Json::parse(sf9::base::repair_lone_surrogates(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const Json::exception& e) {
    want = e.what();
  }
  if (got != want) std::abort();
  // A byte order mark sends a text down nlohmann's road.
  if (text.starts_with("\xef\xbb\xbf")) return;
  const auto plain = sf9::base::parse_json(text);
  const auto nlohmann = sf9::base::parse_json("\xef\xbb\xbf" + text);
  if (static_cast<bool>(plain) != static_cast<bool>(nlohmann)) std::abort();
  if (plain && !(plain.value() == nlohmann.value())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Json value = {{"html", text}, {text, Json::array({text, 1})}};
  if (sf9::base::json_text(value, sf9::base::BadUtf8::Replace) !=
      value.dump(-1, ' ', false, Json::error_handler_t::replace))
    std::abort();
  std::string strict, dumped;
  try {
    strict = sf9::base::json_text(value);
  } catch (const Json::type_error&) {
    strict = "failed";
  }
  try {
    dumped = value.dump();
  } catch (const Json::type_error&) {
    dumped = "failed";
  }
  if (strict != dumped) std::abort();
  read_as_json(text);
  return 0;
}
