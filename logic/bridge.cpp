#include "logic/bridge.h"

#include <optional>
#include <utility>

#include "base/json/json_outline.h"
#include "base/json/json_text.h"
#include "base/json/outside_json.h"
#include "logic/operations.h"

namespace sf9::logic {

Args read_bridge_args(std::string_view args_json) {
  // What the page writes is kept as its text, each argument read when asked for.
  if (std::optional<base::JsonOutline> outline = base::outline_json_array(args_json)) return Args(std::move(*outline));
  // The page's JSON may carry lone surrogates (a broken paste); they become
  // U+FFFD rather than failing the call. A deep text is refused here, before
  // anything copies it on a worker's stack.
  Json args = base::parse_outside_json(args_json);
  if (!args.is_array()) throw BridgeCallError("the arguments of a bridge call must be a JSON array");
  auto& items = args.get_ref<Json::array_t&>();
  return Args(std::move(items));
}

BridgeLine read_bridge_line(std::string_view line) {
  Json call;
  try {
    call = base::parse_outside_json(line);
  } catch (const base::JsonTooDeep&) {
    throw;
  } catch (const std::exception&) {
    // answered below, as any other line that is not a call
  }
  if (!call.is_array() || call.empty() || !call[0].is_string())
    throw BridgeCallError("each line must be a JSON array: the operation's name, then its arguments");
  return {call[0].get<std::string>(), Json(call.begin() + 1, call.end()).dump()};
}

BridgeReply ApiBridge::call(const std::string& operation, const std::string& args_json) {
  try {
    const Json answer = call_operation(*api_, operation, read_bridge_args(args_json));
    // Replace what cannot be UTF-8 instead of failing after the work is done.
    return {true, base::json_text(answer, base::BadUtf8::Replace)};
  } catch (const std::exception& e) {
    return {false, e.what()};
  } catch (...) {
    return {false, "unknown failure"};
  }
}

std::vector<std::string> ApiBridge::operations() const { return operation_names(); }

}  // namespace sf9::logic
