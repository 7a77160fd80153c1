#pragma once
// The page's styling choices turned into CSS: part fonts, table fills, row
// heights, column widths and the page nudge. Every value arrives as the page
// stored it; one that cannot be used drops or spoils only its own
// declaration and never fails a card.
// Internal to the renderer, not part of its public face.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "card_render/values.h"

namespace sf9::card_render {

// CSS property and value; a list keeps the order in which they were added.
using Declaration = std::pair<std::string, std::string>;
using Declarations = std::vector<Declaration>;

// "property: value;" for each, joined with one space.
void append_declarations(std::string& out, const Declarations& decls);
std::string write_declarations(const Declarations& decls);

// Font family, size (pt), colour, weight and slant of the part `key`, from
// the map of part styles. Only adds: nothing here writes a normal weight.
Declarations part_declarations(const JsonValue& part_styles, std::string_view key);

// The background stored for one cell of `table`: the first truthy value of
// "<row>:<col>", "row:<row>" and "col:<col>" in its fill map, as stored, or
// null when there is none.
const JsonValue& cell_fill(const JsonValue& tables, std::string_view table, std::string_view row,
                           std::int64_t col);

// At most one ("height", "<N>mm") for the row, from the table's row heights.
Declarations row_height_declarations(const JsonValue& tables, std::string_view table,
                                     std::string_view row);

// "<colgroup>" with `count` columns: widths from the table's own list when it
// has one (even an empty one), else from `fallback`.
void append_col_group(std::string& out, const JsonValue& tables, std::string_view table,
                      std::int64_t count, std::span<const int> fallback = {});

// The opening tag of page `which` ("one" or "two"), carrying the print nudge
// as a translation when it moves the page.
void append_page_open(std::string& out, const JsonValue& nudge, std::string_view which);

}  // namespace sf9::card_render
