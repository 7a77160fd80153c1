#include "card_render/card_render.h"

#include <stdexcept>

#include "base/section_bounds.h"
#include "card_render/card.h"

namespace sf9::card_render {
namespace {

// The payload's lists as the cards read them, held to what a section can
// hold before any card is made. Every entry counts, maps or not.
void check_bounds(const PayloadView& view) {
  std::string beyond = base::beyond_section(view.learners.size(), base::MOST_LEARNERS, "learners");
  if (beyond.empty())
    beyond = base::beyond_section(_list(_get(view.section, "periods")).size(), base::MOST_PERIODS, "grading periods");
  for (const JsonValue& learner : view.learners) {
    if (!beyond.empty()) break;
    beyond = base::beyond_section(_list(_get(learner, "rows")).size(), base::MOST_AREAS, "learning areas");
  }
  if (!beyond.empty()) throw BeyondSection("These cards cannot be printed: " + beyond + ".");
}

// A whole class prints in one call: every card is appended to one string.
void append_cards(std::string& out, const JsonValue& payload) {
  const PayloadView view = read_payload(payload);
  check_bounds(view);
  const GroupCaptions captions(_list(_get(view.section, "groups")));
  for (const JsonValue& learner : view.learners) {
    if (!learner.is_object()) continue;
    Card(view.section, learner, captions).render(out);
  }
}

}  // namespace

BeyondSection::~BeyondSection() = default;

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
