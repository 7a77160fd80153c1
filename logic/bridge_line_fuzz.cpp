// Any bytes as one line of `sf9-tool bridge`, and as the arguments the page
// posts: reading them either refuses with a text or gives values that copy
// and write out again as dump() writes them, however deep the line tries to
// nest.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json/json_text.h"
#include "base/json/outside_json.h"
#include "base/text/pytext.h"
#include "logic/bridge.h"

using sf9::logic::Json;

namespace {

// The answer's text the page gets is what dump() writes.
void write_out(const Json& value) {
  const Json copy = value;
  if (sf9::base::json_text(copy, sf9::base::BadUtf8::Replace) != copy.dump(-1, ' ', false, Json::error_handler_t::replace))
    std::abort();
}

void write_all(const sf9::logic::Args& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    write_out(args[i]);
    // A payload's text, kept or written out, reads back to the same value.
    const sf9::logic::Payload payload = args.payload(i);
    if (sf9::base::parse_outside_json(payload.text()) != args[i]) std::abort();
    if (payload.is_object() != args[i].is_object()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const sf9::logic::BridgeLine call = sf9::logic::read_bridge_line(bytes);
    // What the line gave is a call the bridge reads back as it stands.
    write_all(sf9::logic::read_bridge_args(call.args_json));
    if (sf9::base::py_repr(call.operation).find('\0') != std::string::npos) std::abort();
  } catch (const std::exception& e) {
    write_out(Json(std::string(e.what())));
  }
  try {
    write_all(sf9::logic::read_bridge_args(bytes));
  } catch (const std::exception& e) {
    write_out(Json(std::string(e.what())));
  }
  return 0;
}
