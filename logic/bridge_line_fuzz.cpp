// Any bytes as one line of `sf9-tool bridge`, and as the arguments the page
// posts: reading them either refuses with a text or gives values that copy
// and write out again without failing, however deep the line tries to nest.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/pytext.h"
#include "logic/bridge.h"

using sf9::logic::Json;

namespace {

void write_out(const Json& value) {
  const Json copy = value;
  (void)copy.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const sf9::logic::BridgeLine call = sf9::logic::read_bridge_line(bytes);
    // What the line gave is a call the bridge reads back as it stands.
    const sf9::logic::Args args = sf9::logic::read_bridge_args(call.args_json);
    for (const Json& arg : args) write_out(arg);
    if (sf9::base::py_repr(call.operation).find('\0') != std::string::npos) std::abort();
  } catch (const std::exception& e) {
    write_out(Json(std::string(e.what())));
  }
  try {
    for (const Json& arg : sf9::logic::read_bridge_args(bytes)) write_out(arg);
  } catch (const std::exception& e) {
    write_out(Json(std::string(e.what())));
  }
  return 0;
}
