#pragma once
// What one class section can hold: far more than any class, so that no real
// section meets these, while a print or export payload beyond them is refused
// with a sentence before any work (every card and sheet costs in proportion
// to these counts). The page refuses a document beyond the same numbers when
// it opens one (ui/page/lib/bounds.js; a page test reads this file).
#include <cstddef>
#include <string>
#include <string_view>

namespace sf9::base {

constexpr std::size_t MOST_LEARNERS = 1000;
constexpr std::size_t MOST_PERIODS = 12;  // the card forms have 3 or 4
constexpr std::size_t MOST_AREAS = 50;    // the card forms start with 7 to 12

// A count as a sentence writes it: 10000 as "10,000".
inline std::string grouped_count(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The reason a payload holding `count` of `what` ("learners", "grading
// periods", "learning areas") is refused, or the empty text when `count` is
// within `most`: "the section has 1,001 learners, and a section holds at
// most 1,000".
inline std::string beyond_section(std::size_t count, std::size_t most, std::string_view what) {
  if (count <= most) return {};
  return "the section has " + grouped_count(count) + " " + std::string(what) + ", and a section holds at most " +
         grouped_count(most);
}

}  // namespace sf9::base
