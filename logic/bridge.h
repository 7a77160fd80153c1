#pragma once
// The bridge the window holds: JSON text from the page in, the operation's
// answer as JSON text out.
#include <memory>
#include <string>
#include <vector>

#include "base/export.h"
#include "logic/api.h"
#include "logic/toolkit.h"

namespace sf9::logic {

class SF9_EXPORT ApiBridge : public Bridge {
 public:
  explicit ApiBridge(std::shared_ptr<Api> api) : api_(std::move(api)) {}
  // Lone surrogates in the arguments become U+FFFD; an answer is written as
  // JSON text with non-ASCII kept; a failure answers its text.
  BridgeReply call(const std::string& operation, const std::string& args_json) override;
  std::vector<std::string> operations() const override;

 private:
  std::shared_ptr<Api> api_;
};

}  // namespace sf9::logic
