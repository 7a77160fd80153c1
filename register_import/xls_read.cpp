// The first sheet of a legacy .xls workbook into a cell grid, through the
// outside .xls reader (library sf9_xls), which is loaded on first use.
#include "register_import/xls_read.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "base/library.h"
#include "base/pytext.h"
#include "base/whole_number.h"
#include "register_import/cell_grid.h"
#include "register_import/register_import.h"

namespace sf9::register_import {
namespace {

// A sheet holds at most 65536 x 256 cells, but one long shared string can be
// referenced by every one of them; the grid copies each cell's text, so its
// total is capped to keep memory bounded whatever the file claims. A register
// of 2000 rows of 40 columns holds about 2 MiB of text; 16 MiB is eight times
// that and keeps a hostile file's grid, with the map around it, well under
// 100 MB.
constexpr std::size_t kMaxGridText = std::size_t{16} << 20;

std::mutex g_mutex;
const XlsReader* g_reader = nullptr;  // kept until the process ends
std::optional<std::string> g_dir_override;

template <typename T>
bool resolve(const base::Library& library, const char* name, T& slot) {
  slot = reinterpret_cast<T>(library.symbol(name));
  return slot != nullptr;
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
  const std::lock_guard<std::mutex> lock(g_mutex);
  if (g_reader != nullptr) return g_reader;
  const std::filesystem::path dir =
      g_dir_override ? std::filesystem::path(*g_dir_override)
                     : base::library_dir_of(reinterpret_cast<const void*>(&_xls_reader));
  if (dir.empty()) return nullptr;
  std::string error;
  std::optional<base::Library> library =
      base::Library::open(std::filesystem::absolute(dir) / base::library_file_name("xls"), error);
  if (!library) return nullptr;
  int (*api_version)() = nullptr;
  XlsReader r{};
  const bool complete = resolve(*library, "sf9_xls_api_version", api_version) &&
                        resolve(*library, "sf9_xls_open", r.open) && resolve(*library, "sf9_xls_close", r.close) &&
                        resolve(*library, "sf9_xls_sheet_count", r.sheet_count) &&
                        resolve(*library, "sf9_xls_sheet_name", r.sheet_name) &&
                        resolve(*library, "sf9_xls_date_mode", r.date_mode) &&
                        resolve(*library, "sf9_xls_sheet_read", r.sheet_read) &&
                        resolve(*library, "sf9_xls_sheet_rows", r.sheet_rows) &&
                        resolve(*library, "sf9_xls_sheet_cols", r.sheet_cols) &&
                        resolve(*library, "sf9_xls_cell_get", r.cell_get) && resolve(*library, "sf9_xls_date", r.date);
  if (!complete || api_version() != SF9_XLS_API_VERSION) return nullptr;  // the handle unloads it
  library->keep();
  g_reader = new XlsReader(r);
  return g_reader;
}

void _set_xls_reader_dir(std::optional<std::string> dir) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_dir_override = std::move(dir);
  g_reader = nullptr;  // the library stays loaded; only this record of it is dropped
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
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < cols; ++c) {
      sf9_xls_cell cell{};
      std::string text;
      switch (reader->cell_get(sheet, r, c, &cell)) {
        case SF9_XLS_EMPTY:
          continue;
        case SF9_XLS_DATE:
          text = date_text(*reader, cell.number, date_mode);
          break;
        case SF9_XLS_NUMBER:
          text = number_text(cell.number);
          break;
        default:  // text; booleans and errors come as their text too
          if (cell.text_size == 0) continue;
          text.assign(cell.text, cell.text_size);
          break;
      }
      std::string stored = base::py_strip(text);
      total += stored.size() + 1;
      if (total > kMaxGridText)
        throw std::runtime_error("sheet '" + name + "' holds more than " + std::to_string(kMaxGridText >> 20) +
                                 " MiB of text");
      grid.set(static_cast<int>(r) + 1, static_cast<int>(c), std::move(stored));
    }
  }
  return {std::move(name), std::move(grid)};
}

}  // namespace sf9::register_import
