#include <algorithm>
#include <optional>
#include <string>

#include "base/text/column_letters.h"
#include "base/text/py_regex.h"
#include "register_import/per_text.h"
#include "register_import/register_parts.h"

namespace sf9::register_import {
namespace {

struct Fallback {
  const char* key;
  const char* letter;
};
constexpr Fallback FALLBACK[] = {{"lrn", "A"}, {"name", "C"}, {"sex", "G"}, {"birth", "H"}, {"age", "J"}};
constexpr Fallback SF2_FALLBACK[] = {{"name", "C"}};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool begins(const std::string& text, std::string_view part) { return text.compare(0, part.size(), part) == 0; }

}  // namespace

std::string form_of(const CellGrid& grid) {
  // The texts of rows 1 to 3 joined with spaces and flattened, searched for
  // the form's names. Flattening the joined text equals joining the cells'
  // flattened texts (the empty ones left out) with single spaces, so each
  // text is flattened once however many cells show it, and a name that spans
  // neighbouring cells is found in the few characters around where they meet.
  struct Flat {
    bool empty = true;
    bool sf2 = false;
    bool sf1 = false;
    std::string head;  // its first kReach characters (bytes: the names are ASCII)
    std::string tail;  // its last kReach
    bool whole = false;  // no longer than kReach: head and tail are all of it
  };
  constexpr std::string_view kSf2[] = {"SCHOOL FORM 2", "(SF2)", "(SF 2)"};
  constexpr std::string_view kSf1[] = {"SCHOOL FORM 1", "(SF1)", "(SF 1)"};
  // One less than the longest name: any name that spans a join lies within
  // this many characters on either side of the space there.
  constexpr std::size_t kReach = 12;
  bool sf2 = false;
  bool sf1 = false;
  const auto look = [&](std::string_view text) {
    for (const std::string_view name : kSf2) sf2 = sf2 || contains(text, name);
    for (const std::string_view name : kSf1) sf1 = sf1 || contains(text, name);
  };
  PerText flat_of([&](const std::string& cell) {
    const std::string text = _flat(cell);
    Flat flat;
    flat.empty = text.empty();
    for (const std::string_view name : kSf2) flat.sf2 = flat.sf2 || contains(text, name);
    for (const std::string_view name : kSf1) flat.sf1 = flat.sf1 || contains(text, name);
    flat.whole = text.size() <= kReach;
    flat.head = text.substr(0, kReach);
    flat.tail = text.substr(text.size() - std::min(text.size(), kReach));
    return flat;
  });
  bool first = true;
  std::string tail;  // the last kReach characters of the texts joined so far
  for (const auto& e : grid.entries()) {
    if (e.row > 3) continue;
    const Flat& flat = flat_of(e.text());
    if (flat.empty) continue;
    sf2 = sf2 || flat.sf2;
    sf1 = sf1 || flat.sf1;
    if (first) {
      tail = flat.tail;
      first = false;
      continue;
    }
    const std::string join = tail + ' ' + flat.head;
    look(join);
    tail = flat.whole ? join.substr(join.size() - std::min(join.size(), kReach)) : flat.tail;
  }
  // School Form 2 first: a heading that names both forms is a School Form 2.
  if (sf2) return "sf2";
  if (sf1) return "sf1";
  return "";
}

ColumnMap find_columns(const CellGrid& grid, const std::string& form) {
  ColumnMap found;
  const auto take = [&found](std::optional<int> ColumnMap::*key, int col) {
    if (!(found.*key)) found.*key = col;
  };
  // The caption tests of each text, made once however many cells show it.
  struct Caption {
    bool lrn, name, sex, birth, age;
  };
  PerText caption_of([](const std::string& text) {
    const std::string caption = _flat(text);
    return Caption{contains(caption, "LRN"), begins(caption, "NAME"), begins(caption, "SEX"),
                   contains(caption, "BIRTH DATE"), begins(caption, "AGE")};
  });
  const std::vector<int> cols = _columns(grid);
  for (const int row : HEADER_ROWS) {
    for (const int col : cols) {
      const std::string* text = grid.find(row, col);
      if (!text) continue;
      const Caption& c = caption_of(*text);
      if (c.lrn) take(&ColumnMap::lrn, col);
      if (c.name) take(&ColumnMap::name, col);
      if (c.sex) take(&ColumnMap::sex, col);
      if (c.birth) take(&ColumnMap::birth, col);
      if (c.age) take(&ColumnMap::age, col);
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
