// The C face: every entry catches everything, so no C++ exception leaves the
// library, and turns failures into a status and a text.
#include "register_import/xls/xls_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "base/system/atomic_file.h"
#include "base/system/native_path.h"
#include "register_import/xls/workbook.h"
#include "register_import/xls/xls_error.h"

// Keeps the book's globals beside the parsed sheet so that sf9_xls_cell_get can reach the shared
// string table. The pointer stays valid as long as the book lives, because the book owns the
// sheet.
struct sf9_xls_sheet {
  sf9::xls::Sheet data;
  const sf9::xls::Globals* globals = nullptr;
};

// sheets has one slot per worksheet, and each stays empty until sf9_xls_sheet_read fills it. A
// unique_ptr per slot keeps each handed-out sheet at a fixed address until sf9_xls_close.
struct sf9_xls_book {
  sf9::xls::Globals globals;
  std::vector<std::unique_ptr<sf9_xls_sheet>> sheets;
};

namespace {

// A real School Form 1 or 2 register is a few hundred KB; 16 MiB leaves room
// for forty times that. The whole file is held in memory with a copy of its
// workbook stream and the sheet's cells, so a larger bound would let one
// hostile file take hundreds of MB before it is refused.
constexpr std::size_t kMaxFileSize = std::size_t{16} << 20;

// snprintf truncates to size and always terminates the text. A null buffer or zero size means the
// caller wants no text.
void put_error(char* error, std::size_t size, const std::string& text) {
  if (error == nullptr || size == 0) return;
  std::snprintf(error, size, "%s", text.c_str());
}

// Gives the system's message for the errno code, followed by the path in quotes.
std::string system_error_text(int code, const char* path) {
  return std::error_code(code, std::generic_category()).message() + ": '" + path + "'";
}

// The file's bytes. A pipe (which would block) or a device (which never ends)
// is refused at once, and so is a file over the bound, before it is read.
std::vector<std::uint8_t> read_file(const char* path) {
  std::string bytes;
  // A refusal from the bounded read keeps its own text. Any other system error becomes its message
  // plus the path.
  try {
    bytes = sf9::base::read_file(sf9::base::native_path(path), kMaxFileSize);
  } catch (const sf9::base::FileRefused& e) {
    throw sf9::xls::XlsError(e.what());
  } catch (const std::system_error& e) {
    throw sf9::xls::XlsError(system_error_text(e.code().value(), path));
  }
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

sf9_xls_book* open_bytes(std::span<const std::uint8_t> bytes) {
  // Checked here as well because sf9_xls_open_memory hands bytes straight in and never passes
  // through read_file's bound.
  if (bytes.size() > kMaxFileSize)
    throw sf9::xls::XlsError("it is larger than " + std::to_string(kMaxFileSize >> 20) + " MiB");
  auto book = std::make_unique<sf9_xls_book>();
  book->globals = sf9::xls::read_globals(bytes);
  // One empty slot per listed worksheet. sf9_xls_sheet_read's index check relies on this size.
  book->sheets.resize(book->globals.sheets.size());
  // Ownership passes to the caller, who frees it with sf9_xls_close.
  return book.release();
}

// Runs f and turns any exception into a text in error plus a nullptr result, so f must return a
// pointer. bad_alloc is caught before std::exception because it is also one.
template <typename F>
auto guarded(char* error, std::size_t error_size, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    put_error(error, error_size, "not enough memory to read the workbook");
  } catch (const std::exception& e) {
    put_error(error, error_size, e.what());
  } catch (...) {
    put_error(error, error_size, "unexpected failure in the .xls reader");
  }
  return nullptr;
}

}  // namespace

extern "C" {

int sf9_xls_api_version(void) { return SF9_XLS_API_VERSION; }

sf9_xls_book* sf9_xls_open(const char* path, char* error, size_t error_size) {
  return guarded(error, error_size, [&] {
    if (path == nullptr) throw sf9::xls::XlsError("no path given");
    const std::vector<std::uint8_t> bytes = read_file(path);
    return open_bytes(bytes);
  });
}

sf9_xls_book* sf9_xls_open_memory(const void* data, size_t size, char* error, size_t error_size) {
  return guarded(error, error_size, [&] {
    // A null pointer with size 0 is let through as an empty span.
    if (data == nullptr && size != 0) throw sf9::xls::XlsError("no bytes given");
    return open_bytes(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size));
  });
}

// Deleting the book also frees every sheet it read, so all sheet pointers and cell texts from it
// become invalid.
void sf9_xls_close(sf9_xls_book* book) { delete book; }

int sf9_xls_sheet_count(const sf9_xls_book* book) {
  return book == nullptr ? 0 : static_cast<int>(book->globals.sheets.size());
}

const char* sf9_xls_sheet_name(const sf9_xls_book* book, int index) {
  if (book == nullptr || index < 0 || static_cast<std::size_t>(index) >= book->globals.sheets.size()) return nullptr;
  return book->globals.sheets[static_cast<std::size_t>(index)].name.c_str();
}

int sf9_xls_date_mode(const sf9_xls_book* book) { return book == nullptr ? 0 : book->globals.date_mode; }

const sf9_xls_sheet* sf9_xls_sheet_read(sf9_xls_book* book, int index, char* error, size_t error_size) {
  // The explicit return type lets guarded's nullptr fall-back match the lambda's pointer type.
  return guarded(error, error_size, [&]() -> const sf9_xls_sheet* {
    if (book == nullptr || index < 0 || static_cast<std::size_t>(index) >= book->sheets.size())
      throw sf9::xls::XlsError("there is no sheet " + std::to_string(index));
    auto& slot = book->sheets[static_cast<std::size_t>(index)];
    // Parsed only on the first call; later calls return the cached sheet. If read_sheet throws,
    // the slot stays empty and a later call tries again.
    if (!slot) {
      auto sheet = std::make_unique<sf9_xls_sheet>();
      sheet->data = sf9::xls::read_sheet(book->globals, static_cast<std::size_t>(index));
      sheet->globals = &book->globals;
      slot = std::move(sheet);
    }
    return slot.get();
  });
}

uint32_t sf9_xls_sheet_rows(const sf9_xls_sheet* sheet) { return sheet == nullptr ? 0 : sheet->data.rows; }
uint32_t sf9_xls_sheet_cols(const sf9_xls_sheet* sheet) { return sheet == nullptr ? 0 : sheet->data.cols; }

int sf9_xls_cell_get(const sf9_xls_sheet* sheet, uint32_t row, uint32_t col, sf9_xls_cell* cell) {
  // Starts as an empty cell with "" text, so a position outside the sheet or one with no stored
  // cell still yields a terminated text.
  sf9_xls_cell out{SF9_XLS_EMPTY, 0.0, "", 0};
  // The row bound also guards row_start[row + 1], since row_start has rows + 1 entries.
  if (sheet != nullptr && row < sheet->data.rows) {
    const auto& cells = sheet->data.cells;
    std::uint32_t lo = sheet->data.row_start[row], hi = sheet->data.row_start[row + 1];
    // Lower-bound search over this row's slice of cells, which is sorted by column. For stored
    // columns 0, 2, 5 and col 3, lo stops at the cell of column 5, whose column differs, so the
    // answer is empty.
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (cells[mid].col < col) lo = mid + 1;
      else hi = mid;
    }
    if (lo < sheet->data.row_start[row + 1] && cells[lo].col == col) {
      const sf9::xls::Cell& c = cells[lo];
      out.type = c.kind;
      switch (c.kind) {
        case SF9_XLS_NUMBER:
        case SF9_XLS_DATE:
          out.number = c.number;
          break;
        case SF9_XLS_TEXT: {
          // code 0 selects the workbook's shared strings; any other value selects the sheet's own
          // pool.
          const sf9::xls::TextPool& pool = c.code == 0 ? sheet->globals->shared : sheet->data.own;
          out.text = pool.data(c.text);
          out.text_size = pool.size(c.text);
          break;
        }
        case SF9_XLS_BOOLEAN:
          out.text = c.code ? "TRUE" : "FALSE";
          out.text_size = std::strlen(out.text);
          break;
        case SF9_XLS_ERROR:
          out.text = sf9::xls::error_text(c.code);
          out.text_size = std::strlen(out.text);
          break;
        default:
          break;
      }
    }
  }
  // cell may be null; the type is answered either way.
  if (cell != nullptr) *cell = out;
  return out.type;
}

}  // extern "C"
