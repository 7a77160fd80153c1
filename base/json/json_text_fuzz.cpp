// Any bytes as a text and as a key: the bulk writer writes what dump()
// writes, or fails as dump() fails on text that is not UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/json/json_text.h"

using Json = nlohmann::ordered_json;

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
  return 0;
}
