#pragma once
// The arguments of one bridge call. From the page they stay the page's own
// JSON text until an operation asks for a value, so a payload handed on to a
// library, which reads JSON text itself, is never read here at all.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json_outline.h"
#include "logic/json.h"

namespace sf9::logic {

// A map the page sends to be handed on to a library as JSON text. A view:
// what it was made from outlives it.
class Payload {
 public:
  Payload(const Json& value) : value_(&value) {}  // NOLINT: any value may be sent
  explicit Payload(const base::JsonOutline::Item& item) : item_(&item) {}

  bool is_object() const;
  // The page's own text when kept, else the value written out.
  std::string text() const;
  // A member's JSON text, as the map holds it (the last of a repeated key);
  // none when the map has no such member.
  std::optional<std::string> member_text(std::string_view key) const;

 private:
  const Json* value_ = nullptr;
  const base::JsonOutline::Item* item_ = nullptr;
};

class Args {
 public:
  Args() = default;
  Args(std::initializer_list<Json> values) : values_(values.begin(), values.end()) {}
  explicit Args(std::vector<Json> values)
      : values_(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end())) {}
  // The items of the page's text, each read on first use; views into that
  // text, which outlives the Args.
  explicit Args(base::JsonOutline outline) : outline_(std::move(outline)), values_(outline_.items.size()) {}

  std::size_t size() const { return values_.size(); }
  // Added arguments are null.
  void resize(std::size_t n) { values_.resize(n, Json()); }
  const Json& operator[](std::size_t i) const;
  Payload payload(std::size_t i) const;

 private:
  base::JsonOutline outline_;
  // Read on first use: an Args serves one call on one thread.
  mutable std::vector<std::optional<Json>> values_;
};

}  // namespace sf9::logic
