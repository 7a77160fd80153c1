#pragma once
// The bridge the window holds: JSON text from the page in, the operation's
// answer as JSON text out.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logic/api.h"
#include "logic/operations.h"
#include "logic/toolkit.h"

namespace sf9::logic {

// The arguments of one call as the page sends them: a JSON array. Throws
// with the reason for any other text, a too deep one included.
Args read_bridge_args(std::string_view args_json);

// One call written as a line of text, as `sf9-tool bridge` reads it: a JSON
// array of the operation's name, then its arguments. Throws with the reason.
struct BridgeLine {
  std::string operation;
  std::string args_json;
};
BridgeLine read_bridge_line(std::string_view line);

class ApiBridge : public Bridge {
 public:
  explicit ApiBridge(std::shared_ptr<Api> api) : api_(std::move(api)) {}
  // Lone surrogates in the arguments become U+FFFD; a failure answers its text.
  BridgeReply call(const std::string& operation, const std::string& args_json) override;
  std::vector<std::string> operations() const override;

 private:
  std::shared_ptr<Api> api_;
};

}  // namespace sf9::logic
