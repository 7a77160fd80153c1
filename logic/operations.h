#pragma once
// The table of bridge operations. Each api_*.cpp registers the operations it
// implements with a static RegisterOperation beside their bodies, so a new
// operation is one new file and no central list changes:
//
//   const RegisterOperation set_setting_op("set_setting", 2, 2,
//       [](Api& api, const Args& a) { return api.set_setting(a[0], a[1]); });
//
// The page passes positional JSON arguments. A call with fewer than
// `min_args` or more than `max_args` fails before the body runs; omitted
// optional arguments arrive as null, so `a` always holds `max_args` values.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/args.h"
#include "logic/json.h"

namespace sf9::logic {

class Api;

using OperationBody = std::function<Json(Api& api, const Args& args)>;

class RegisterOperation {
 public:
  RegisterOperation(std::string name, std::size_t min_args, std::size_t max_args, OperationBody body);
};

// A call the dispatch refuses before any operation runs (unknown name, wrong
// number of arguments, arguments that are not a JSON array).
class BridgeCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~BridgeCallError() override;
};

// The registered names, sorted.
std::vector<std::string> operation_names();

// Runs one operation on the calling thread. Throws BridgeCallError for a
// refused call and whatever the body throws.
Json call_operation(Api& api, const std::string& name, Args args);

}  // namespace sf9::logic
