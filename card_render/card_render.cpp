#include "card_render/card_render.h"

#include "card_render/card.h"

namespace sf9::card_render {
namespace {

// A whole class prints in one call: every card is appended to one string.
void append_cards(std::string& out, const JsonValue& payload) {
  const PayloadView view = read_payload(payload);
  const GroupCaptions captions(_list(_get(view.section, "groups")));
  for (const JsonValue& learner : view.learners) {
    if (!learner.is_object()) continue;
    Card(view.section, learner, captions).render(out);
  }
}

}  // namespace

std::string build(const base::JsonValue& payload) {
  std::string out;
  out.reserve(PRINT_CSS.size() + 16);
  out += "<style>";
  out += PRINT_CSS;
  out += "</style>";
  append_cards(out, payload);
  return out;
}

std::string cards(const base::JsonValue& payload) {
  std::string out;
  append_cards(out, payload);
  return out;
}

}  // namespace sf9::card_render
