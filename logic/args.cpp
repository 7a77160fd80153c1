/*
 * Answers Payload and Args either from the page's outlined JSON text or from parsed values,
 * parsing an outlined argument once, on first access.
 */
#include "logic/args.h"

#include "base/json/outside_json.h"

namespace sf9::logic {

bool Payload::is_object() const { return item_ != nullptr ? item_->is_object : value_->is_object(); }

std::string Payload::text() const { return item_ != nullptr ? std::string(item_->text) : value_->dump(); }

std::optional<std::string> Payload::member_text(std::string_view key) const {
  if (item_ == nullptr) {
    if (!value_->is_object()) return std::nullopt;
    const auto found = value_->find(key);
    if (found == value_->end()) return std::nullopt;
    return found->dump();
  }
  // Scanning from the last member makes a repeated key answer with its final value, as a parsed
  // map does.
  for (auto m = item_->members.rbegin(); m != item_->members.rend(); ++m)
    if (m->key == key) return std::string(m->text);
  return std::nullopt;
}

const Json& Args::operator[](std::size_t i) const {
  std::optional<Json>& value = values_[i];
  // The whole text was read as written before the call, so an item reads.
  if (!value) value = base::parse_outside_json(outline_.items[i].text);
  return *value;
}

Payload Args::payload(std::size_t i) const {
  // Indexes past the outline, added by resize or in value-built Args, come from values_.
  if (i < outline_.items.size()) return Payload(outline_.items[i]);
  return Payload((*this)[i]);
}

}  // namespace sf9::logic
