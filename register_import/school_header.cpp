#include <initializer_list>
#include <string_view>

#include "base/text/utf8.h"
#include "register_import/register_parts.h"

namespace sf9::register_import {
namespace {

// How many used columns to the right of a label may hold its value.
constexpr std::size_t kValueReach = 12;

bool only_ascii_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

RegisterHeader read_header(const CellGrid& grid) {
  const std::vector<int> cols = _columns(grid);
  // The value of the first label found whose letters are one of `wants`: the
  // first text in the next twelve used columns of its row.
  const auto labelled = [&](std::initializer_list<std::string_view> wants) -> std::string {
    for (const int row : HEADER_BLOCK_ROWS) {
      std::optional<std::size_t> label;
      for (std::size_t i = 0; i < cols.size() && !label; ++i) {
        const std::string letters = _letters_only(_cell(grid, row, cols[i]));
        for (const std::string_view want : wants) {
          if (letters == want) label = i;
        }
      }
      if (!label) continue;
      for (std::size_t j = *label + 1; j <= *label + kValueReach && j < cols.size(); ++j) {
        std::string value = _cell(grid, row, cols[j]);
        if (!value.empty()) return value;
      }
    }
    return {};
  };
  RegisterHeader header;
  header.school_id = labelled({"SCHOOLID"});
  header.region = _region(grid, cols);
  header.division = labelled({"DIVISION"});
  header.district = labelled({"DISTRICT"});
  header.name = labelled({"SCHOOLNAME", "NAMEOFSCHOOL"});
  header.school_year = labelled({"SCHOOLYEAR"});
  header.grade = labelled({"GRADELEVEL"});
  header.section = labelled({"SECTION"});
  return header;
}

// The region has no label of its own: it is the longest text between the
// SCHOOL ID and DIVISION labels of row 3, the school ID's digits left out.
std::string _region(const CellGrid& grid, const std::vector<int>& cols) {
  constexpr int kRow = 3;
  std::optional<std::size_t> id_at;
  std::optional<std::size_t> division_at;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const std::string letters = _letters_only(_cell(grid, kRow, cols[i]));
    if (letters == "SCHOOLID") id_at = i;
    if (letters == "DIVISION") division_at = i;
  }
  if (!id_at || !division_at || *division_at <= *id_at) return {};
  std::string best;
  std::size_t best_length = 0;
  for (std::size_t i = *id_at + 1; i < *division_at; ++i) {
    std::string text = _cell(grid, kRow, cols[i]);
    if (text.empty() || only_ascii_digits(text)) continue;
    const std::size_t length = base::decode_utf8(text).size();
    if (length > best_length) {
      best = std::move(text);
      best_length = length;
    }
  }
  return best;
}

nlohmann::ordered_json header_json(const RegisterHeader& header) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["school_id"] = header.school_id;
  out["region"] = header.region;
  out["division"] = header.division;
  out["district"] = header.district;
  out["name"] = header.name;
  out["school_year"] = header.school_year;
  out["grade"] = header.grade;
  out["section"] = header.section;
  return out;
}

}  // namespace sf9::register_import
