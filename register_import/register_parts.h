#pragma once
// Recognising a register in a cell grid: its form, learner columns, school
// header and learners. Pure functions of the grid, internal to the library.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register_import/cell_grid.h"
#include "register_import/register_import.h"

namespace sf9::register_import {

// Rows searched for the learner columns' captions, in this order.
inline constexpr std::array<int, 3> HEADER_ROWS = {5, 6, 7};
// Rows searched for the school header's labels, in this order.
inline constexpr std::array<int, 3> HEADER_BLOCK_ROWS = {3, 4, 5};
// The rows that can hold a learner.
inline constexpr int FIRST_ROW = 7;
inline constexpr int MAX_ROWS = 2000;

struct ColumnMap {
  std::optional<int> lrn;
  std::optional<int> name;
  std::optional<int> sex;
  std::optional<int> birth;
  std::optional<int> age;
  bool sex_by_caption = false;  // found by its caption, not taken from the fallback letters
};

// The learner keys in their order, with their place in a ColumnMap.
struct LearnerKey {
  const char* key;
  std::optional<int> ColumnMap::*column;
};
inline constexpr std::array<LearnerKey, 5> kLearnerKeys = {{
    {"lrn", &ColumnMap::lrn},
    {"name", &ColumnMap::name},
    {"sex", &ColumnMap::sex},
    {"birth", &ColumnMap::birth},
    {"age", &ColumnMap::age},
}};

struct RegisterHeader {
  std::string school_id;
  std::string region;
  std::string division;
  std::string district;
  std::string name;
  std::string school_year;
  std::string grade;
  std::string section;
};

// White space runs collapsed to one space, trimmed, upper-cased (full case
// mapping).
std::string _flat(std::string_view text);
// Upper-cased, then only the letters A to Z kept.
std::string _letters_only(std::string_view text);

// "sf1", "sf2" or "".
std::string form_of(const CellGrid& grid);
ColumnMap find_columns(const CellGrid& grid, const std::string& form = "");
// "male-end", "end", or nothing for an ordinary row; name is the row's name cell.
std::optional<std::string> marker_of(std::string_view name);

RegisterHeader read_header(const CellGrid& grid);
std::string _region(const CellGrid& grid, const std::vector<int>& cols);
nlohmann::ordered_json header_json(const RegisterHeader& header);

// Everything read() does after the grid is loaded.
RegisterReadResult _read_grid(const std::string& sheet, const CellGrid& grid);
// The same, with the notes of that reading.
RegisterReading _read_grid_noted(const std::string& sheet, const CellGrid& grid);

}  // namespace sf9::register_import
