#include <algorithm>
#include <climits>

#include "base/text/column_letters.h"
#include "base/text/utf8.h"
#include "register_import/register_parts.h"
#include "register_import/text_util.h"

namespace sf9::register_import {
namespace {

bool is_name_letter(char32_t cp) {
  return (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z') || cp == U'\u00D1' || cp == U'\u00F1';
}

// A learner's name holds two letters side by side somewhere: "12345", "A.",
// "-" and "Ñ." do not.
bool has_two_letters(std::string_view text) {
  bool previous = false;
  for (const char32_t cp : base::decode_utf8(text)) {
    const bool letter = is_name_letter(cp);
    if (letter && previous) return true;
    previous = letter;
  }
  return false;
}

std::string ascii_digits(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

}  // namespace

RegisterReading _read_grid_noted(const std::string& sheet, const CellGrid& grid) {
  if (grid.size() == 0) throw Sf1Error("That spreadsheet is empty.");
  const std::string form = form_of(grid);
  const ColumnMap columns = find_columns(grid, form);
  const RegisterHeader header = read_header(grid);

  const auto at = [&](std::optional<int> ColumnMap::*key, int row) -> std::string {
    const std::optional<int>& col = columns.*key;
    return col ? _cell(grid, row, *col) : std::string();
  };

  int last_row = INT_MIN;
  for (const auto& e : grid.entries()) last_row = std::max(last_row, e.row);

  nlohmann::ordered_json learners = nlohmann::ordered_json::array();
  RegisterNotes notes = RegisterNotes::array();
  std::string_view sex_block = "M";
  for (int row = FIRST_ROW; row <= std::min(last_row, MAX_ROWS); ++row) {
    const std::string name = at(&ColumnMap::name, row);
    const auto marker = marker_of(name);
    if (marker == "male-end") {
      sex_block = "F";
      continue;
    }
    if (marker == "end") break;
    if (name.empty() || !has_two_letters(name)) continue;
    // A sex column taken from the fallback letters is never read.
    const std::string written = columns.sex_by_caption ? _flat(at(&ColumnMap::sex, row)) : std::string();
    const bool sex_written = written == "M" || written == "F";
    const std::string lrn = ascii_digits(at(&ColumnMap::lrn, row));
    nlohmann::ordered_json learner;
    learner["row"] = row;
    learner["name"] = _collapse_space(name);
    learner["sex"] = sex_written ? written : std::string(sex_block);
    learner["lrn"] = lrn.substr(0, 12);
    learner["age"] = ascii_digits(at(&ColumnMap::age, row));
    learner["birth"] = at(&ColumnMap::birth, row);
    learners.push_back(std::move(learner));
    // The answer cuts an LRN to 12 digits and always has a sex, so only these
    // notes show a 13-digit LRN or a sex the register never wrote.
    const bool sex_from_block = columns.sex_by_caption && !sex_written;
    if (lrn.size() != 12 || sex_from_block) {
      nlohmann::ordered_json note;
      note["row"] = row;
      note["lrn_digits"] = lrn.size();
      note["sex_from_block"] = sex_from_block;
      notes.push_back(std::move(note));
    }
  }
  if (learners.empty()) {
    throw Sf1Error("No learners were found in that file. Is it the School Form 1 or School Form 2 that LIS gave you?");
  }

  nlohmann::ordered_json letters = nlohmann::ordered_json::object();
  for (const auto& [key, column] : kLearnerKeys) {
    if (columns.*column) letters[key] = base::column_letters(*(columns.*column));
  }

  RegisterReadResult result;
  result["ok"] = true;
  result["sheet"] = sheet;
  result["form"] = form;
  result["header"] = header_json(header);
  result["learners"] = std::move(learners);
  result["columns"] = std::move(letters);
  return {std::move(result), std::move(notes)};
}

RegisterReadResult _read_grid(const std::string& sheet, const CellGrid& grid) {
  return _read_grid_noted(sheet, grid).answer;
}

RegisterReadResult read(const std::string& path) {
  const auto [sheet, grid] = _load(path);
  return _read_grid(sheet, grid);
}

RegisterReading read_noted(const std::string& path) {
  const auto [sheet, grid] = _load(path);
  return _read_grid_noted(sheet, grid);
}

}  // namespace sf9::register_import
