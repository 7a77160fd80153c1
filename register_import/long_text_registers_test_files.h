#pragma once
// Tests and benchmarks: registers whose cells show long texts, most of them
// one shared string in thousands of cells. Each stays within every bound on
// the file itself (part size, cells, one string's length, the grid's text),
// yet asks every scan of the header rows and the learner rows to look at tens
// of megabytes of text.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/column_letters.h"
#include "register_import/blank_registers_test_files.h"

namespace sf9::register_import::testing {

// Rows are the sheet's own (1-based), columns 0-based, both ends included.
struct CellBlock {
  int first_row, last_row, first_col, last_col;
};

// `text` repeated whole as often as it fits in `length` bytes, then "x" up to
// that length, so that a UTF-8 text is never cut inside a character.
inline std::string repeated(std::string_view text, std::size_t length) {
  std::string out;
  out.reserve(length);
  while (out.size() + text.size() <= length) out.append(text);
  out.append(length - out.size(), 'x');
  return out;
}

// An .xlsx package whose cells in `blocks` all show `text` as one shared
// string; when `distinct`, each cell has its own string instead: `text` with
// the cell's number written over its last characters.
inline void write_text_xlsx(const std::filesystem::path& path, const std::string& text, const std::vector<CellBlock>& blocks,
                            bool distinct = false) {
  const std::string ns(kMainNamespace);
  DeflatedMember strings("xl/sharedStrings.xml");
  DeflatedMember sheet("xl/worksheets/sheet1.xml");
  strings.add("<sst xmlns=\"" + ns + "\">");
  if (!distinct) strings.add("<si><t xml:space=\"preserve\">" + text + "</t></si>");
  std::string piece = "<worksheet xmlns=\"" + ns + "\"><sheetData>";
  std::size_t n = 0;
  for (const CellBlock& b : blocks) {
    for (int row = b.first_row; row <= b.last_row; ++row) {
      for (int col = b.first_col; col <= b.last_col; ++col, ++n) {
        if (distinct) {
          const std::string number = std::to_string(n);
          strings.add("<si><t xml:space=\"preserve\">" + text.substr(0, text.size() - number.size()) + number + "</t></si>");
        }
        piece += "<c r=\"" + base::column_letters(col) + std::to_string(row) + "\" t=\"s\"><v>" +
                 std::to_string(distinct ? n : 0) + "</v></c>";
        if (piece.size() >= (1u << 20)) {
          sheet.add(piece);
          piece.clear();
        }
      }
    }
  }
  strings.add("</sst>");
  piece += "</sheetData></worksheet>";
  sheet.add(piece);
  const std::string zip = raw_zip({strings.finish(), sheet.finish()});
  std::ofstream(path, std::ios::binary).write(zip.data(), static_cast<std::streamsize>(zip.size()));
}

// An .xls workbook whose cells in `blocks` all show `latin1` (at most 65535
// characters, one byte each) as one shared string.
inline void write_text_xls(const std::filesystem::path& path, const std::string& latin1, const std::vector<CellBlock>& blocks) {
  namespace x = sf9::xls_test;
  x::Bytes labels;
  std::uint32_t cells = 0;
  for (const CellBlock& b : blocks) {
    for (int row = b.first_row; row <= b.last_row; ++row) {
      for (int col = b.first_col; col <= b.last_col; ++col, ++cells)
        x::append(labels, x::label_sst(static_cast<unsigned>(row - 1), static_cast<unsigned>(col), 0));
    }
  }
  // The SST record and its CONTINUE records, at most 8224 bytes each; the
  // string's characters go on after a fresh option byte in each CONTINUE.
  x::Bytes body;
  x::put32(body, cells);
  x::put32(body, 1);
  x::put16(body, static_cast<unsigned>(latin1.size()));
  body.push_back(0);
  std::size_t at = std::min<std::size_t>(latin1.size(), 8224 - body.size());
  body.insert(body.end(), latin1.begin(), latin1.begin() + static_cast<std::ptrdiff_t>(at));
  x::Bytes globals = x::record(0x00FC, body);
  while (at < latin1.size()) {
    const std::size_t n = std::min<std::size_t>(latin1.size() - at, 8223);
    x::Bytes segment{0};
    segment.insert(segment.end(), latin1.begin() + static_cast<std::ptrdiff_t>(at),
                   latin1.begin() + static_cast<std::ptrdiff_t>(at + n));
    x::append(globals, x::record(0x003C, segment));
    at += n;
  }
  const x::Bytes file = x::compound(x::workbook({{"Sheet1", labels}}, globals));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

}  // namespace sf9::register_import::testing
