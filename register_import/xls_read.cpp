// The first sheet of a legacy .xls workbook into a cell grid, through the
// outside .xls reader (library sf9_xls), which is loaded on first use.
#include "register_import/xls_read.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "base/system/face_library.h"
#include "base/system/native_path.h"
#include "base/text/pytext.h"
#include "base/text/whole_number.h"
#include "register_import/cell_grid.h"
#include "register_import/register_import.h"

namespace sf9::register_import {
namespace {

// A sheet holds at most 65536 x 256 cells, but one long shared string can be
// referenced by every one of them; the grid keeps a short text per cell, so its
// total is capped to keep memory bounded whatever the file claims. A register
// of 2000 rows of 40 columns holds about 2 MiB of text; 16 MiB is eight times
// that and keeps a hostile file's grid, with the map around it, well under
// 100 MB. Every character read counts, the white space trimmed off included,
// so that the time spent on blank text is bounded too.
constexpr std::size_t kMaxGridText = std::size_t{16} << 20;
// A text at least this long (one shared string can stand in every cell) is
// trimmed once and kept once, however many cells show it; a shorter one costs
// less to trim again than to look up. Each such cell counts that much toward
// the bound above, so the texts kept for this stay few.
constexpr std::size_t kTrimOnce = 256;

base::FaceLibrary<XlsReader>& xls_library() {
  static auto* slot = new base::FaceLibrary<XlsReader>(
      {"xls", "sf9_xls_", "api_version", SF9_XLS_API_VERSION, "register import"},
      reinterpret_cast<const void*>(&_xls_reader), [](base::FaceEntries& r, XlsReader& f) {
        r("open", f.open);
        r("close", f.close);
        r("sheet_count", f.sheet_count);
        r("sheet_name", f.sheet_name);
        r("date_mode", f.date_mode);
        r("sheet_read", f.sheet_read);
        r("sheet_rows", f.sheet_rows);
        r("sheet_cols", f.sheet_cols);
        r("cell_get", f.cell_get);
        r("date", f.date);
      });
  return *slot;
}

std::string padded(int value, int width) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string digits(buf, end);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

// A date cell as the register shows it: the day as YYYY-MM-DD, nothing for a
// time of day alone, and the plain number when the reader refuses it as a date.
std::string date_text(const XlsReader& reader, double value, int date_mode) {
  sf9_xls_datetime dt{};
  if (reader.date(value, date_mode, &dt) != SF9_XLS_DATE_OK) return base::py_float_str(value);
  if (dt.year == 0) return "";
  return padded(dt.year, 4) + "-" + padded(dt.month, 2) + "-" + padded(dt.day, 2);
}

std::string number_text(double value) {
  if (std::isfinite(value) && std::trunc(value) == value) return base::whole_number_digits(value);
  return base::py_float_str(value);
}

}  // namespace

const XlsReader* _xls_reader() {
  std::string error;  // any failure counts as a missing reader
  return xls_library().get(error);
}

void _set_xls_reader_dir(std::optional<std::string> dir) {
  xls_library().use_dir(dir ? std::optional(base::native_path(*dir)) : std::nullopt);
}

SheetRead _read_xls(const std::string& path) {
  const XlsReader* reader = _xls_reader();
  if (reader == nullptr)
    throw Sf1Error("The .xls reader is missing from this build. Save the register as .xlsx in Excel and try again.");
  char error[1024] = "";
  std::unique_ptr<sf9_xls_book, void (*)(sf9_xls_book*)> book(reader->open(path.c_str(), error, sizeof error),
                                                              reader->close);
  if (!book) throw Sf1Error(std::string("That file could not be opened as a spreadsheet: ") + error);
  if (reader->sheet_count(book.get()) == 0) throw Sf1Error("That workbook has no sheets in it.");
  std::string name = reader->sheet_name(book.get(), 0);
  const sf9_xls_sheet* sheet = reader->sheet_read(book.get(), 0, error, sizeof error);
  // A sheet that fails after the workbook opened is not the teacher's
  // open-failure sentence: it passes on as the reader's own failure.
  if (sheet == nullptr) throw std::runtime_error(error);
  const int date_mode = reader->date_mode(book.get());
  const std::uint32_t rows = reader->sheet_rows(sheet);
  const std::uint32_t cols = reader->sheet_cols(sheet);

  CellGrid grid;
  std::size_t total = 0;
  // Trimmed long texts by where the book keeps them: one place per string,
  // kept once in the grid for all the cells that show it.
  std::unordered_map<const char*, std::shared_ptr<const std::string>> trimmed;
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < cols; ++c) {
      sf9_xls_cell cell{};
      std::string number;
      std::string_view text;
      switch (reader->cell_get(sheet, r, c, &cell)) {
        case SF9_XLS_EMPTY:
          continue;
        case SF9_XLS_DATE:
          number = date_text(*reader, cell.number, date_mode);
          text = number;
          break;
        case SF9_XLS_NUMBER:
          number = number_text(cell.number);
          text = number;
          break;
        default:  // text; booleans and errors come as their text too
          if (cell.text_size == 0) continue;
          text = std::string_view(cell.text, cell.text_size);
          break;
      }
      total += text.size() + 1;
      if (total > kMaxGridText)
        throw std::runtime_error("sheet '" + name + "' holds more than " + std::to_string(kMaxGridText >> 20) +
                                 " MiB of text");
      if (text.size() >= kTrimOnce && text.data() == cell.text) {
        auto& kept = trimmed[cell.text];
        if (!kept) kept = std::make_shared<const std::string>(base::py_strip(text));
        grid.set(static_cast<int>(r) + 1, static_cast<int>(c), kept);
      } else {
        grid.set(static_cast<int>(r) + 1, static_cast<int>(c), base::py_strip(text));
      }
    }
  }
  return {std::move(name), std::move(grid)};
}

}  // namespace sf9::register_import
