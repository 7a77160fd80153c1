// Any JSON the page could send goes through every value helper and the card
// view without failing, and the escaped forms hold no markup character.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json/json_value.h"
#include "card_render/records.h"
#include "card_render/values.h"

using namespace sf9::card_render;

namespace {

void touch(const JsonValue& v) {
  const std::string text = _js_str(v);
  if (esc(v).find_first_of("<>") != std::string::npos) std::abort();
  if (_attr(v).find_first_of("<>\"") != std::string::npos) std::abort();
  if (const auto css = _css_value(v)) {
    // What the style attribute's reader sees once it decodes the two entities.
    std::string decoded;
    for (std::size_t i = 0; i < css->size(); ++i) {
      if (css->compare(i, 6, "&quot;") == 0) {
        decoded += '"';
        i += 5;
      } else if (css->compare(i, 5, "&amp;") == 0) {
        decoded += '&';
        i += 4;
      } else if ((*css)[i] == '&' || (*css)[i] == '"') {
        std::abort();  // a bare one would end the attribute or start a reference
      } else {
        decoded += (*css)[i];
      }
    }
    if (decoded.empty() || decoded.find_first_of(";{}<>\\") != std::string::npos) std::abort();
  }
  const JsonValue n = _num(v);
  if (!n.is_number()) std::abort();
  (void)_js_str(n);
  (void)_truthy(v);
  (void)_num(JsonValue::string(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = sf9::base::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) {
    (void)_num_text(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  const JsonValue& payload = parsed.value();
  touch(payload);
  const PayloadView view = read_payload(payload);
  for (const JsonValue& learner : view.learners) {
    touch(learner);
    const CardView card(view.section, learner);
    for (const JsonValue& m : card.months) touch(m);
    (void)seal_position(_get(card.school, "logo_pos"));
    touch(_at(_get(card.learner, "comments"), 0));
  }
  if (payload.is_array())
    for (const JsonValue& item : payload.as_array()) touch(item);
  if (payload.is_object())
    for (const auto& [key, value] : payload.as_object()) touch(value);
  return 0;
}
