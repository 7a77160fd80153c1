#include <algorithm>
#include <climits>
#include <optional>

#include "base/text/column_letters.h"
#include "base/text/utf8.h"
#include "register_import/per_text.h"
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

// The sex a sex cell gives: M, F, MALE and FEMALE (letter case and spacing
// aside) say it, as a register typed by hand may; anything else says none.
std::string sex_of(std::string_view cell) {
  const std::string flat = _flat(cell);
  if (flat == "M" || flat == "MALE") return "M";
  if (flat == "F" || flat == "FEMALE") return "F";
  return "";
}

// A cell as the notes quote it: whole when short, else its first 40
// characters and an ellipsis, so that a cell stuffed with text does not fill
// the teacher's review.
std::string quote_of(std::string_view text) { return base::shortened_to(text, 40); }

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

  // A row's marker, worked out once for each text however many name cells
  // show it and however often the row is looked at.
  PerText marker_of_text([](const std::string& name) { return marker_of(name); });
  const auto marker_at = [&](int row) -> const std::optional<std::string>& {
    static const std::string kNone;
    const std::string* name = columns.name ? grid.find(row, *columns.name) : nullptr;
    return marker_of_text(name ? *name : kNone);
  };

  // Without a male total, the boys' block is only where the scan starts, not
  // a part of the list that a sex cell could go against.
  bool has_blocks = false;
  for (int row = FIRST_ROW; row <= std::min(last_row, MAX_ROWS); ++row) {
    const auto& marker = marker_at(row);
    if (marker == "end") break;
    if (marker == "male-end") {
      has_blocks = true;
      break;
    }
  }

  nlohmann::ordered_json learners = nlohmann::ordered_json::array();
  RegisterNotes notes = RegisterNotes::array();
  std::string_view sex_block = "M";
  for (int row = FIRST_ROW; row <= std::min(last_row, MAX_ROWS); ++row) {
    const auto& marker = marker_at(row);
    if (marker == "male-end") {
      sex_block = "F";
      continue;
    }
    if (marker == "end") break;
    const std::string name = at(&ColumnMap::name, row);
    if (name.empty() || !has_two_letters(name)) continue;
    // A sex column taken from the fallback letters is never read.
    const std::string sex_cell = columns.sex_by_caption ? at(&ColumnMap::sex, row) : std::string();
    const std::string written = sex_of(sex_cell);
    const std::string lrn = ascii_digits(at(&ColumnMap::lrn, row));
    nlohmann::ordered_json learner;
    learner["row"] = row;
    learner["name"] = _collapse_space(name);
    learner["sex"] = written.empty() ? std::string(sex_block) : written;
    learner["lrn"] = lrn.substr(0, 12);
    learner["age"] = ascii_digits(at(&ColumnMap::age, row));
    learner["birth"] = at(&ColumnMap::birth, row);
    learners.push_back(std::move(learner));
    // The answer cuts an LRN to 12 digits and always has a sex, so only these
    // notes show a 13-digit LRN, a sex the register never wrote, or one that
    // goes against the block the learner stands in.
    const bool sex_from_block = columns.sex_by_caption && written.empty();
    const bool sex_against_block = has_blocks && !written.empty() && written != sex_block;
    if (lrn.size() != 12 || sex_from_block || sex_against_block) {
      nlohmann::ordered_json note;
      note["row"] = row;
      note["lrn_digits"] = lrn.size();
      note["sex_from_block"] = sex_from_block;
      if ((sex_from_block || sex_against_block) && !sex_cell.empty()) note["sex_cell"] = quote_of(sex_cell);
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
