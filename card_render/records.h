#pragma once
// The card's view of a print payload. The page builds the payload with its
// own scripts and any field may be missing or of another kind; every reader
// here falls back (a non-map reads as an empty map, a non-list as an empty
// list, a missing key as null) so that no payload makes a card fail.
//
// The views refer to the payload's own values (and to shared empty ones); the
// payload must outlive them. Nothing here copies or changes the payload.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_render/values.h"

namespace sf9::card_render {

// A print payload: its section (a map) and its learners (a list whose
// entries that are not maps are skipped by the caller).
struct PayloadView {
  const JsonValue& section;
  const JsonValue::Array& learners;
};
PayloadView read_payload(const JsonValue& payload);

// The card form: "shs", "shs_sem" or "shs_type" when the value is exactly
// one of them, "k10" for anything else.
std::string_view card_form(const JsonValue& form);

// The period labels of the senior-high forms: each entry's String() text,
// none dropped; "T1", "T2", "T3" when the value is no list or empty.
std::vector<std::string> period_labels(const JsonValue& periods);

// What one card reads of its section and learner, taken once when the card
// is made.
struct CardView {
  CardView(const JsonValue& section, const JsonValue& learner);

  const JsonValue& school;              // school (map)
  const JsonValue& school_class;        // class (map)
  const JsonValue::Array& months;       // month labels
  const JsonValue::Array& descriptors;  // descriptor rows (entries may be non-maps)
  const JsonValue& part_styles;         // style.parts (map)
  const JsonValue& tables;              // style.table (map)
  const JsonValue& hide;                // print.hide (map)
  const JsonValue& nudge;               // print.nudge (map)
  const JsonValue& learner;             // the learner (map)
  std::string_view form;                // "k10", "shs", "shs_sem" or "shs_type"
  std::vector<std::string> periods;     // never empty
  const JsonValue::Array& groups;       // subject groups (entries may be non-maps)
  const JsonValue& units_total;         // as stored, null when missing
};

// The captions of the subject groups by key, read on first use and then
// shared by every card of a payload: a class of many cards reads its groups
// once. Of two entries with one key, the later entry's label is used.
class GroupCaptions {
 public:
  explicit GroupCaptions(const JsonValue::Array& groups) : groups_(groups) {}
  // The caption of the group `key`, or none when no entry has that key.
  const std::string* find(std::string_view key) const;

 private:
  const JsonValue::Array& groups_;
  mutable std::optional<std::map<std::string, std::string, std::less<>>> captions_;
};

// A seal's place in millimetres (JavaScript numbers: Int, BigInt or Float).
// A missing key takes its default (x 4, y 0, w 22); a present one is read
// with Number(), so null gives 0 and a text that is no number NaN.
struct SealPosition {
  JsonValue x, y, w;
};
SealPosition seal_position(const JsonValue& pos);

}  // namespace sf9::card_render
