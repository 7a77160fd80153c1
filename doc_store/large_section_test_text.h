#pragma once
// Tests and sf9-tool: a section document of a chosen size, all of its size in
// the school's logo, as a logo picture too large makes a section.
#include <cstddef>
#include <string>
#include <string_view>

namespace sf9::doc_store::testing {

// A section of `bytes` bytes whose logo is `unit` repeated: shorter by less
// than one unit when the logo's room is not a whole number of units, and
// never shorter than the section around the logo. A unit such as "\\\""
// makes a text that doubles where it is written as a JSON text.
inline std::string large_section(std::size_t bytes, std::string_view unit = "A") {
  constexpr std::string_view kHead =
      R"({"parvela_sf9": {"version": 1}, "section": {"class": {"grade": "7", "section": "Rizal"}, )"
      R"("school": {"name": "Rizal High", "logo_school": "data:image/png;base64,)";
  constexpr std::string_view kTail = R"("}}, "learners": [{"id": "L1", "name": "DELA CRUZ, JUAN"}], "next_id": 2})";
  const std::size_t room = bytes > kHead.size() + kTail.size() ? bytes - kHead.size() - kTail.size() : 0;
  std::string text;
  text.reserve(bytes);
  text.append(kHead);
  for (std::size_t n = unit.empty() ? 0 : room / unit.size(); n > 0; --n) text.append(unit);
  text.append(kTail);
  return text;
}

}  // namespace sf9::doc_store::testing
