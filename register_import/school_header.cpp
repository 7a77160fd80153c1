#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text/utf8.h"
#include "register_import/per_text.h"
#include "register_import/register_parts.h"

namespace sf9::register_import {
namespace {

// How many used columns to the right of a label may hold its value.
constexpr std::size_t kValueReach = 12;

bool only_ascii_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Every label's letters.
constexpr std::string_view kLabels[] = {"SCHOOLID",   "DIVISION",   "DISTRICT", "SCHOOLNAME",
                                        "NAMEOFSCHOOL", "SCHOOLYEAR", "GRADELEVEL", "SECTION"};

struct Label {
  std::size_t at;           // position in the used columns
  std::string_view letters;  // one of kLabels
};

// The label cells of one row, left to right. Each text's letters are worked
// out once, however many cells show it and however many labels are sought.
std::vector<Label> labels_in_row(const CellGrid& grid, const std::vector<int>& cols, int row) {
  PerText label_of([](const std::string& text) -> std::optional<std::string_view> {
    const std::string letters = _letters_only(text);
    for (const std::string_view label : kLabels) {
      if (letters == label) return label;
    }
    return std::nullopt;
  });
  std::vector<Label> found;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const std::string* text = grid.find(row, cols[i]);
    if (!text) continue;
    if (const auto& label = label_of(*text)) found.push_back({i, *label});
  }
  return found;
}

std::string region_between(const CellGrid& grid, const std::vector<int>& cols, const std::vector<Label>& row_3) {
  constexpr int kRow = 3;
  std::optional<std::size_t> id_at;
  std::optional<std::size_t> division_at;
  for (const Label& label : row_3) {
    if (label.letters == "SCHOOLID") id_at = label.at;
    if (label.letters == "DIVISION") division_at = label.at;
  }
  if (!id_at || !division_at || *division_at <= *id_at) return {};
  const std::string* best = nullptr;
  std::size_t best_length = 0;
  PerText length_of([](const std::string& text) { return only_ascii_digits(text) ? 0 : base::utf8_length(text); });
  for (std::size_t i = *id_at + 1; i < *division_at; ++i) {
    const std::string* text = grid.find(kRow, cols[i]);
    if (!text || text->empty()) continue;
    if (const std::size_t length = length_of(*text); length > best_length) {
      best = text;
      best_length = length;
    }
  }
  return best ? *best : std::string();
}

}  // namespace

RegisterHeader read_header(const CellGrid& grid) {
  const std::vector<int> cols = _columns(grid);
  std::vector<std::vector<Label>> labels;
  for (const int row : HEADER_BLOCK_ROWS) labels.push_back(labels_in_row(grid, cols, row));
  // The value of the first label found whose letters are one of `wants`: the
  // first text in the next twelve used columns of its row.
  const auto labelled = [&](std::initializer_list<std::string_view> wants) -> std::string {
    for (std::size_t r = 0; r < HEADER_BLOCK_ROWS.size(); ++r) {
      std::optional<std::size_t> label;
      for (const Label& found : labels[r]) {
        for (const std::string_view want : wants) {
          if (!label && found.letters == want) label = found.at;
        }
      }
      if (!label) continue;
      for (std::size_t j = *label + 1; j <= *label + kValueReach && j < cols.size(); ++j) {
        const std::string* value = grid.find(HEADER_BLOCK_ROWS[r], cols[j]);
        if (value && !value->empty()) return *value;
      }
    }
    return {};
  };
  RegisterHeader header;
  header.school_id = labelled({"SCHOOLID"});
  header.region = region_between(grid, cols, labels[0]);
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
  return region_between(grid, cols, labels_in_row(grid, cols, 3));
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
