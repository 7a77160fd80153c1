#pragma once
// Small helpers shared by the renderer's tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "card_render/card.h"

namespace sf9::card_render::testing {

inline JsonValue json(std::string_view text) {
  auto parsed = base::parse_json(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? parsed.value() : JsonValue();
}

// What a writer appends to an empty buffer.
template <typename Write>
std::string written(Write&& write) {
  std::string out;
  write(out);
  return out;
}

// A card over a section and a learner given as JSON text; the maps live as
// long as the card that refers to them.
struct TestCard {
  TestCard(std::string_view section_json = "{}", std::string_view learner_json = "{}")
      : section(json(section_json)), learner(json(learner_json)), card(section, learner) {}
  TestCard(const TestCard&) = delete;  // the card refers to this object's own maps
  TestCard& operator=(const TestCard&) = delete;
  JsonValue section;
  JsonValue learner;
  Card card;
};

inline std::size_t count_of(std::string_view text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The text between the first `from` and the next `to` after it, both included.
inline std::string slice(std::string_view text, std::string_view from, std::string_view to) {
  const std::size_t a = text.find(from);
  if (a == std::string_view::npos) return {};
  const std::size_t b = text.find(to, a + from.size());
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(a, b + to.size() - a));
}

}  // namespace sf9::card_render::testing
