#pragma once
// How much of an .xlsx package the reader is willing to unpack and keep.
// A register comes from outside and its ZIP headers may claim anything; these
// bounds keep memory and time in check whatever it holds. A School Form 1 or
// 2 sheet is well under a megabyte of XML with a few thousand cells, so real
// registers never come near them. Crossing one fails the read with a message
// that names the part and the bound.
#include <cstddef>
#include <cstdint>

namespace sf9::register_import {

struct XlsxLimits {
  // Inflated bytes of one XML part (shared strings, workbook, worksheet).
  std::uint64_t part_bytes = 64ull << 20;
  // One tag, comment or processing instruction: the XML parser must hold a
  // piece of markup whole, so this bounds its buffer.
  std::size_t markup_bytes = 1u << 20;
  // Open elements at one time.
  int depth = 256;
  // Different element, attribute and namespace prefix names in one part.
  std::size_t names = 10'000;
  // Cells kept in the grid.
  std::size_t cells = 500'000;
  // Entries of the shared-string table.
  std::size_t shared_strings = 1'000'000;
  // Text of one cell or one shared string; a spreadsheet cell holds at most
  // 32767 characters.
  std::size_t text_bytes = 256u << 10;
  // All the text kept in the grid (shared strings repeated in many cells
  // count each time).
  std::size_t grid_text_bytes = 64u << 20;
};

}  // namespace sf9::register_import
