#include <optional>
#include <string>

#include "base/text/column_letters.h"
#include "base/text/py_regex.h"
#include "register_import/register_parts.h"

namespace sf9::register_import {
namespace {

struct Fallback {
  const char* key;
  const char* letter;
};
constexpr Fallback FALLBACK[] = {{"lrn", "A"}, {"name", "C"}, {"sex", "G"}, {"birth", "H"}, {"age", "J"}};
constexpr Fallback SF2_FALLBACK[] = {{"name", "C"}};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }
bool begins(const std::string& text, std::string_view part) { return text.compare(0, part.size(), part) == 0; }

}  // namespace

std::string form_of(const CellGrid& grid) {
  std::string joined;
  bool first = true;
  for (const auto& e : grid.entries()) {
    if (e.row > 3) continue;
    if (!first) joined += ' ';
    joined += e.text;
    first = false;
  }
  const std::string top = _flat(joined);
  // School Form 2 first: a heading that names both forms is a School Form 2.
  if (contains(top, "SCHOOL FORM 2") || contains(top, "(SF2)") || contains(top, "(SF 2)")) return "sf2";
  if (contains(top, "SCHOOL FORM 1") || contains(top, "(SF1)") || contains(top, "(SF 1)")) return "sf1";
  return "";
}

ColumnMap find_columns(const CellGrid& grid, const std::string& form) {
  ColumnMap found;
  const auto take = [&found](std::optional<int> ColumnMap::*key, int col) {
    if (!(found.*key)) found.*key = col;
  };
  const std::vector<int> cols = _columns(grid);
  for (const int row : HEADER_ROWS) {
    for (const int col : cols) {
      const std::string caption = _flat(_cell(grid, row, col));
      if (caption.empty()) continue;
      if (contains(caption, "LRN")) take(&ColumnMap::lrn, col);
      if (begins(caption, "NAME")) take(&ColumnMap::name, col);
      if (begins(caption, "SEX")) take(&ColumnMap::sex, col);
      if (contains(caption, "BIRTH DATE")) take(&ColumnMap::birth, col);
      if (begins(caption, "AGE")) take(&ColumnMap::age, col);
    }
  }
  ColumnMap result = found;
  result.sex_by_caption = found.sex.has_value();
  const auto fall_back = [&](const auto& table) {
    for (const auto& [key, column] : kLearnerKeys) {
      if (result.*column) continue;
      for (const Fallback& f : table) {
        if (std::string_view(f.key) == key) result.*column = base::column_index(f.letter);
      }
    }
  };
  if (form == "sf2") {
    fall_back(SF2_FALLBACK);
  } else {
    fall_back(FALLBACK);
  }
  return result;
}

std::optional<std::string> marker_of(std::string_view name) {
  // "Dela Cruz, Juan": a comma means a learner's name, whatever it holds.
  if (name.find(',') != std::string_view::npos) return std::nullopt;
  std::string text(name);
  for (char& c : text) {
    if (c == '<' || c == '>' || c == '=' || c == '|') c = ' ';
  }
  const std::string flat = _flat(text);
  // Whole words: not next to a letter, digit or underscore of any script.
  static const base::Regex total(R"(\bTOTAL\b)");
  static const base::Regex combined(R"(\bCOMBINED\b)");
  static const base::Regex female(R"(\bFEMALE\b)");
  static const base::Regex male(R"(\bMALE\b)");
  const bool has_combined = combined.matches_anywhere(flat);
  if (!has_combined && !total.matches_anywhere(flat)) return std::nullopt;
  if (has_combined) return "end";
  if (female.matches_anywhere(flat)) return "end";
  if (male.matches_anywhere(flat)) return "male-end";
  return "end";
}

}  // namespace sf9::register_import
