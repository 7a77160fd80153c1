// The page's side of the bridge. `window.sf9.api.<operation>(...args)` posts
// the call to the application and answers a Promise of the operation's
// answer; a failed operation rejects it with an Error carrying the failure's
// text. "sf9ready" is raised on window once the bridge can be called, and
// `window.sf9.ready` tells a script that comes later.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "logic/gtk/gtk_toolkit.h"
#include "logic/gtk/page_reply.h"

namespace sf9::logic::gtk {

std::string bridge_script(const std::vector<std::string>& operations) {
  const std::string names = nlohmann::json(operations).dump();
  return R"js((function () {
  if (window.sf9) return;
  var handler = window.webkit.messageHandlers.sf9;
  var settle = )js" + std::string(SETTLE_REPLY) + R"js(;
  function call(op, args) {
    return handler.postMessage({op: op, args: JSON.stringify(args)}).then(settle, settle);
  }
  var api = {};
  )js" + names + R"js(.forEach(function (name) {
    api[name] = function () { return call(name, Array.prototype.slice.call(arguments)); };
  });
  Object.defineProperty(window, "sf9", {
    value: {api: Object.freeze(api), call: function (op) { return call(op, Array.prototype.slice.call(arguments, 1)); }, ready: false},
    writable: false, configurable: false
  });
})();)js";
}

std::string ready_script() {
  return R"js((function () {
  if (!window.sf9 || window.sf9.ready) return;
  window.sf9.ready = true;
  window.dispatchEvent(new Event("sf9ready"));
})();)js";
}

}  // namespace sf9::logic::gtk
