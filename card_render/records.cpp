/*
 * Turns a print payload into views that point back into it. read_payload splits off the section
 * and learners, CardView reads each section field once per card through the fallback readers, and
 * GroupCaptions maps group keys to labels lazily. The form, the period labels and the seal
 * position are derived values with fixed defaults.
 */
#include "card_render/records.h"

namespace sf9::card_render {
namespace {

// Reads the value at key as a map, so a chain such as style then parts ends at the empty map
// wherever a step is broken.
const JsonValue& member_map(const JsonValue& map, std::string_view key) { return _dict(_get(map, key)); }

JsonValue number_or(const JsonValue& pos, std::string_view key, std::int64_t fallback) {
  // find tells an absent key from a stored null, and only an absent key takes the fallback.
  const JsonValue* found = pos.find(key);
  return found ? _num(*found) : JsonValue::integer(fallback);
}

}  // namespace

PayloadView read_payload(const JsonValue& payload) {
  const JsonValue& map = _dict(payload);
  return {member_map(map, "section"), _list(_get(map, "learners"))};
}

std::string_view card_form(const JsonValue& form) {
  if (form.is_string()) {
    // Returning the literal from this list, not the value's own text, lets the view outlive the
    // JSON value. Matching is exact, so "SHS" or "shs " reads as k10.
    for (std::string_view name : {"shs", "shs_sem", "shs_type"})
      if (form.as_string() == name) return name;
  }
  return "k10";
}

std::vector<std::string> period_labels(const JsonValue& periods) {
  const JsonValue::Array& items = _list(periods);
  if (items.empty()) return {"T1", "T2", "T3"};
  std::vector<std::string> labels;
  labels.reserve(items.size());
  for (const JsonValue& item : items) labels.push_back(_js_str(item));
  return labels;
}

CardView::CardView(const JsonValue& section_value, const JsonValue& learner_value)
    : school(member_map(_dict(section_value), "school")),
      school_class(member_map(_dict(section_value), "class")),
      months(_list(_get(section_value, "months"))),
      descriptors(_list(_get(section_value, "descriptors"))),
      part_styles(member_map(member_map(_dict(section_value), "style"), "parts")),
      tables(member_map(member_map(_dict(section_value), "style"), "table")),
      hide(member_map(member_map(_dict(section_value), "print"), "hide")),
      nudge(member_map(member_map(_dict(section_value), "print"), "nudge")),
      learner(_dict(learner_value)),
      form(card_form(_get(section_value, "form"))),
      periods(period_labels(_get(section_value, "periods"))),
      groups(_list(_get(section_value, "groups"))),
      units_total(_get(section_value, "units_total")) {}

const std::string* GroupCaptions::find(std::string_view key) const {
  // The map is built on the first call only. The mutable member lets this const lookup fill it, so
  // every card that shares this object reuses one map.
  if (!captions_) {
    captions_.emplace();
    for (const JsonValue& entry : groups_) {
      const JsonValue& g = _dict(entry);
      (*captions_)[_js_str(_get(g, "key"))] = _js_str(_get(g, "label"));
    }
  }
  // std::less<> lets the string_view key be looked up without building a string.
  const auto it = captions_->find(key);
  return it == captions_->end() ? nullptr : &it->second;
}

SealPosition seal_position(const JsonValue& pos) {
  const JsonValue& map = _dict(pos);
  return {number_or(map, "x", 4), number_or(map, "y", 0), number_or(map, "w", 22)};
}

}  // namespace sf9::card_render
