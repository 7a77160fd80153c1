// Printing: the report cards of a print payload as printable HTML, from the
// renderer loaded on first use. The page prints the HTML itself.
#include <exception>
#include <optional>
#include <string>

#include "base/system/log.h"
#include "logic/api.h"
#include "logic/failure_text.h"
#include "logic/file_names.h"
#include "logic/ok_result.h"
#include "logic/operations.h"
#include "logic/optional_libraries.h"

namespace sf9::logic {
void Api::_renderer() { load_renderer(); }

Json Api::_printable(std::string html, std::string title) {
  Json out = Json::object();
  out["ok"] = true;
  out["html"] = std::move(html);
  out["title"] = std::move(title);
  return out;
}

Json Api::build_output(const Json& kind, const Payload& payload) {
  static const base::log::Logger logger("sf9");
  try {
    if (!payload.is_object()) return not_ok("bad_payload", "There is nothing to print.");
    if (!kind.is_string() || (kind != "card" && kind != "set"))
      return not_ok("unknown_kind", "Cannot print '" + value_text(kind) + "'.");
    _renderer();
    // Both kinds print the same cards: the kind is not passed on.
    std::string html = renderer_build(payload.text());
    // The name is made of the section's class alone: the renderer is handed
    // the section, not the whole class's cards to read a second time.
    const std::optional<std::string> section = payload.member_text("section");
    std::string title = renderer_file_name_for(section ? "{\"section\":" + *section + "}" : "{}");
    return _printable(std::move(html), std::move(title));
  } catch (const std::exception& e) {
    logger.exception("build_output(" + value_repr(kind) + ") failed", failure_trace(e));
    return not_ok("error", e.what());
  }
}

namespace {

const RegisterOperation build_output_op("build_output", 2, 2,
                                        [](Api& api, const Args& a) { return api.build_output(a[0], a.payload(1)); });

}  // namespace
}  // namespace sf9::logic
