#include "logic/bridge.h"

#include "base/json_value.h"
#include "logic/operations.h"

namespace sf9::logic {

BridgeReply ApiBridge::call(const std::string& operation, const std::string& args_json) {
  try {
    // The page's JSON may carry lone surrogates (a broken paste); they become
    // U+FFFD rather than failing the call.
    const Json args = Json::parse(base::repair_lone_surrogates(args_json));
    if (!args.is_array()) throw BridgeCallError("the arguments of a bridge call must be a JSON array");
    Args list(args.begin(), args.end());
    const Json answer = call_operation(*api_, operation, std::move(list));
    // Replace what cannot be UTF-8 instead of failing after the work is done.
    return {true, answer.dump(-1, ' ', false, Json::error_handler_t::replace)};
  } catch (const std::exception& e) {
    return {false, e.what()};
  } catch (...) {
    return {false, "unknown failure"};
  }
}

std::vector<std::string> ApiBridge::operations() const { return operation_names(); }

}  // namespace sf9::logic
