/*
 * Reads a BIFF8 workbook out of its compound file. read_globals must run first: it takes the
 * Workbook stream (or the Book stream when there is none), checks its BOF, and collects the date
 * mode, worksheet offsets, the shared-string table and, for each XF record, whether it formats
 * dates. read_sheet then walks one worksheet's substream inside that same stream. It gathers value
 * cells, keeps only the last record for each cell, and builds a per-row index. A text cell's code
 * tells where its text lives: 0 means an index into the Globals' shared table, 1 means an index
 * into the sheet's own pool.
 */
#include "register_import/xls/workbook.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "register_import/xls/biff_records.h"
#include "register_import/xls/compound_file.h"
#include "register_import/xls/xls_error.h"
#include "register_import/xls/xls_reader.h"

namespace sf9::xls {
namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint8_t kWorksheetKind = 0;  // BOUNDSHEET's sheet type for worksheets and dialog sheets
// These three records may come between a FORMULA and its STRING without cancelling the pending
// text result.
constexpr std::uint16_t kShrFmla = 0x04BC;
constexpr std::uint16_t kArray = 0x0221;
constexpr std::uint16_t kTable = 0x0236;

// Number formats 14 to 22 and 45 to 47 are Excel's built-in dates and times;
// a workbook need not write FORMAT records for them.
bool builtin_is_date(std::uint16_t index) { return (index >= 14 && index <= 22) || (index >= 45 && index <= 47); }

// Bit 1 set means a signed 30-bit integer in the upper bits; the arithmetic shift keeps the sign,
// so (123 << 2) | 2 gives 123. Otherwise the upper 30 bits become the high bits of a double whose
// low 32 bits are zero.
double rk_value(std::uint32_t rk) {
  double value;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  // Bit 0 set divides by 100; for example, rk 0xB is the integer 2 scaled to 0.02.
  return (rk & 0x01) ? value / 100.0 : value;
}

std::string cell_name(std::uint32_t row, std::uint32_t col) {
  std::string letters;
  // Column letters count in base 26 with no zero digit, so column 25 gives "Z" and column 26 gives
  // "AA"; row 0 gives "1", making (0, 26) "AA1".
  for (std::uint32_t n = col + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters + std::to_string(row + 1);
}

void check_bof(const Record& record, const std::string& where) {
  // These record types are caught first because they are not kBof, and the plain check below would
  // only report a missing BOF.
  if (record.type == rec::kBofBiff2 || record.type == rec::kBofBiff3 || record.type == rec::kBofBiff4)
    throw XlsError("it was saved in an Excel 2, 3 or 4 format, which this reader does not read");
  if (record.type != rec::kBof) throw XlsError(where + " does not begin with a BOF record");
  RecordReader r(record);
  // The version is the BOF's first field; read_globals reads the second, the substream type, on
  // its own.
  const std::uint16_t version = r.u16();
  if (version == kBiff5) throw XlsError("it was saved in the Excel 5.0/95 format, which this reader does not read");
  if (version != kBiff8) throw XlsError(where + " is in an unknown BIFF version (" + hex16(version) + ")");
}

void read_sst(const Record& record, TextPool& pool) {
  RecordReader r(record);
  r.u32();  // total references to the table; not needed
  // The first field counts every use of a string in the workbook, while this one counts the
  // entries in the table.
  const std::uint32_t unique = r.u32();
  // The count is only a claim: stop at the record's end instead of trusting it.
  for (std::uint32_t i = 0; i < unique && r.left() > 0; ++i) pool.add(r.unicode_string(true));
}

}  // namespace

Globals read_globals(std::span<const std::uint8_t> file) {
  const CompoundFile container(file);
  auto stream = container.stream(u"Workbook");
  // Stream names are compared without regard to ASCII case.
  if (!stream) stream = container.stream(u"Book");
  if (!stream) throw XlsError("the compound file holds no Workbook stream; it is not an Excel workbook");
  Globals g;
  // Records and sheet offsets all point into these bytes, so the Globals must outlive every Record
  // and Sheet read from them.
  g.stream = std::move(*stream);

  RecordCursor cursor(g.stream, 0);
  Record record;
  if (!cursor.next(record)) throw XlsError("the Workbook stream is empty");
  check_bof(record, "the Workbook stream");
  {
    RecordReader r(record);
    // Skips the version, which check_bof has already tested.
    r.u16();
    if (r.u16() != kGlobalsSubstream) throw XlsError("the Workbook stream does not begin with the workbook's globals");
  }
  std::unordered_map<std::uint16_t, bool> custom_formats;
  std::vector<std::uint16_t> xf_formats;
  // Records after the first EOF are never read, and a stream with no EOF is read to its end.
  while (cursor.next(record) && record.type != rec::kEof) {
    RecordReader r(record);
    switch (record.type) {
      case rec::kFilePass:
        throw XlsError("the workbook is encrypted (protected with a password)");
      case rec::kDateMode:
        // Only the value 1 selects the second date mode; any other value falls back to the first.
        g.date_mode = r.u16() == 1 ? 1 : 0;
        break;
      case rec::kBoundSheet: {
        SheetInfo info;
        // This is the absolute position of the sheet's BOF within the Workbook stream, which
        // read_sheet uses as its starting offset.
        info.offset = r.u32();
        r.u8();  // visibility: hidden sheets are sheets too
        const std::uint8_t kind = r.u8();
        info.name = r.short_string();
        // Sheets of any other kind are dropped, so an index into g.sheets counts worksheets only.
        if (kind == kWorksheetKind) g.sheets.push_back(std::move(info));
        break;
      }
      case rec::kSst:
        read_sst(record, g.shared);
        break;
      case rec::kFormat: {
        const std::uint16_t index = r.u16();
        // A later FORMAT with the same index replaces the earlier answer.
        custom_formats[index] = is_date_format(r.unicode_string());
        break;
      }
      case rec::kXf:
        r.u16();  // font
        // XFs are kept in record order, so their position is the XF index that cell records refer
        // to.
        xf_formats.push_back(r.u16());
        break;
      default:
        break;
    }
  }
  g.xf_is_date.reserve(xf_formats.size());
  for (std::uint16_t f : xf_formats) {
    const auto it = custom_formats.find(f);
    // A FORMAT record wins over the built-in table. For example, an XF on format 14 becomes a date
    // only if no FORMAT 14 says otherwise.
    g.xf_is_date.push_back(it != custom_formats.end() ? it->second : builtin_is_date(f));
  }
  g.shared.shrink();
  return g;
}

Sheet read_sheet(const Globals& g, std::size_t index) {
  // at() throws std::out_of_range when the index names no worksheet.
  const SheetInfo& info = g.sheets.at(index);
  const std::string where = "sheet '" + info.name + "'";
  if (info.offset >= g.stream.size())
    throw XlsError(where + " starts at offset " + std::to_string(info.offset) + ", beyond the end of the workbook");
  RecordCursor cursor(g.stream, info.offset);
  Record record;
  if (!cursor.next(record)) throw XlsError(where + " is empty");
  check_bof(record, where);

  Sheet sheet;
  std::vector<Cell> cells;
  std::uint32_t dim_rows = 0, dim_cols = 0;
  auto number_kind = [&g](std::uint16_t xf) {
    // An XF index beyond the table is treated as a plain number.
    return xf < g.xf_is_date.size() && g.xf_is_date[xf] ? SF9_XLS_DATE : SF9_XLS_NUMBER;
  };
  auto put = [&cells, &where](std::uint32_t row, std::uint32_t col, Cell cell) {
    // Cells in these columns are dropped without an error, while the cell cap throws.
    if (col >= kMaxCols) return;  // beyond column IV: no BIFF8 sheet has it
    if (cells.size() >= kMaxCells) throw XlsError(where + " holds more than " + std::to_string(kMaxCells) + " cells");
    cell.row = row;
    cell.col = static_cast<std::uint16_t>(col);
    cells.push_back(cell);
  };
  auto text_cell = [&sheet](std::string_view text) {
    Cell c;
    c.kind = SF9_XLS_TEXT;
    c.code = 1;
    // code 1 marks an index into sheet.own, not into the shared table.
    c.text = sheet.own.add(text);
    return c;
  };
  // A formula whose text result follows in a STRING record.
  bool pending_string = false;
  std::uint16_t pending_row = 0, pending_col = 0;

  // Records inside a nested BOF ... EOF pair are ignored; the walk ends when the sheet's own EOF
  // brings the depth back to 0, or at the end of the stream.
  int depth = 1;  // embedded charts nest their own BOF ... EOF inside a sheet
  while (cursor.next(record)) {
    if (record.type == rec::kBof) {
      ++depth;
      continue;
    }
    if (record.type == rec::kEof) {
      if (--depth == 0) break;
      continue;
    }
    if (depth != 1) continue;
    // Any other record between a string formula and its STRING record cancels the pending text, so
    // that formula's cell is never stored.
    if (record.type != rec::kString && record.type != kShrFmla && record.type != kArray && record.type != kTable)
      pending_string = false;
    RecordReader r(record);
    switch (record.type) {
      case rec::kDimensions:
        // BIFF8 counts rows in 32 bits; a few writers still use the older 16.
        if (r.left() >= 14) {
          r.u32();
          dim_rows = std::min(r.u32(), kMaxRows);
        } else {
          r.u16();
          dim_rows = std::min<std::uint32_t>(r.u16(), kMaxRows);
        }
        r.u16();
        dim_cols = std::min<std::uint32_t>(r.u16(), kMaxCols);
        break;
      case rec::kNumber: {
        const std::uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        Cell c;
        c.number = r.f64();
        c.kind = static_cast<std::uint8_t>(number_kind(xf));
        put(row, col, c);
        break;
      }
      case rec::kRk: {
        const std::uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        Cell c;
        c.number = rk_value(r.u32());
        c.kind = static_cast<std::uint8_t>(number_kind(xf));
        put(row, col, c);
        break;
      }
      case rec::kMulRk: {
        const std::uint16_t row = r.u16(), first = r.u16();
        // After the row and the first column come 6-byte entries (XF and RK), then a 2-byte last
        // column; 20 bytes left gives 3 cells.
        const std::uint64_t n = r.left() >= 2 ? (r.left() - 2) / 6 : 0;
        for (std::uint64_t i = 0; i < n; ++i) {
          const std::uint16_t xf = r.u16();
          Cell c;
          c.number = rk_value(r.u32());
          c.kind = static_cast<std::uint8_t>(number_kind(xf));
          put(row, first + static_cast<std::uint32_t>(i), c);
        }
        break;
      }
      case rec::kLabelSst: {
        const std::uint16_t row = r.u16(), col = r.u16();
        r.u16();
        const std::uint32_t isst = r.u32();
        // Unlike an unknown XF, a bad shared-string index fails the whole sheet.
        if (isst >= g.shared.count())
          throw XlsError(where + ": cell " + cell_name(row, col) + " refers to shared string " + std::to_string(isst) +
                         ", but the table holds " + std::to_string(g.shared.count()));
        Cell c;
        c.kind = SF9_XLS_TEXT;
        c.code = 0;
        c.text = isst;
        put(row, col, c);
        break;
      }
      case rec::kLabel:
      case rec::kRString: {
        const std::uint16_t row = r.u16(), col = r.u16();
        r.u16();
        put(row, col, text_cell(r.unicode_string()));
        break;
      }
      case rec::kFormula: {
        const std::uint16_t row = r.u16(), col = r.u16(), xf = r.u16();
        std::uint8_t result[8];
        for (auto& b : result) b = r.u8();
        Cell c;
        // When the last two bytes are not both 0xFF, the eight bytes are a little-endian double.
        // Otherwise byte 0 tells the result's type and byte 2 holds a boolean or error value.
        if (result[6] != 0xFF || result[7] != 0xFF) {
          std::uint64_t bits = 0;
          // Assembled from the top byte down, so result[0] ends up lowest.
          for (int i = 7; i >= 0; --i) bits = (bits << 8) | result[i];
          std::memcpy(&c.number, &bits, sizeof c.number);
          c.kind = static_cast<std::uint8_t>(number_kind(xf));
          put(row, col, c);
          break;
        }
        switch (result[0]) {
          case 0:
            // Nothing is stored yet; the cell appears only when the STRING record arrives.
            pending_string = true;
            pending_row = row;
            pending_col = col;
            break;
          case 1:
            c.kind = SF9_XLS_BOOLEAN;
            c.code = result[2] ? 1 : 0;
            put(row, col, c);
            break;
          case 2:
            c.kind = SF9_XLS_ERROR;
            c.code = result[2];
            put(row, col, c);
            break;
          default:  // 3: the empty text; anything else is no result we know
            put(row, col, text_cell(""));
            break;
        }
        break;
      }
      case rec::kString:
        if (pending_string) {
          put(pending_row, pending_col, text_cell(r.unicode_string()));
          pending_string = false;
        }
        break;
      case rec::kBoolErr: {
        const std::uint16_t row = r.u16(), col = r.u16();
        r.u16();
        Cell c;
        c.code = r.u8();
        // The value byte comes before the flag byte, so code is read first and then reinterpreted
        // by the flag; a boolean is folded to 0 or 1.
        c.kind = r.u8() ? SF9_XLS_ERROR : SF9_XLS_BOOLEAN;
        if (c.kind == SF9_XLS_BOOLEAN) c.code = c.code ? 1 : 0;
        put(row, col, c);
        break;
      }
      default:
        break;  // BLANK, MULBLANK and the rest carry no value
    }
  }

  // A later record for the same cell wins, as it would when Excel loads the file.
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    // A stable sort keeps cells with the same address in record order, so the loop below, which
    // overwrites with the later one, lets the last record win.
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!sheet.cells.empty() && sheet.cells.back().row == cells[i].row && sheet.cells.back().col == cells[i].col)
      sheet.cells.back() = cells[i];
    else
      sheet.cells.push_back(cells[i]);
  }
  std::uint32_t used_rows = 0, used_cols = 0;
  for (const Cell& c : sheet.cells) {
    used_rows = std::max(used_rows, c.row + 1);
    used_cols = std::max<std::uint32_t>(used_cols, c.col + 1u);
  }
  // The sheet is as large as its DIMENSIONS record or its furthest cell, whichever is larger.
  sheet.rows = std::max(dim_rows, used_rows);
  sheet.cols = std::max(dim_cols, used_cols);
  // Holds rows + 1 entries: the cells of row r are [row_start[r], row_start[r + 1]). For example,
  // cells in rows 0, 0 and 2 with 3 rows give [0, 2, 2, 3].
  sheet.row_start.assign(static_cast<std::size_t>(sheet.rows) + 1, 0);
  std::size_t at = 0;
  for (std::uint32_t row = 0; row <= sheet.rows; ++row) {
    while (at < sheet.cells.size() && sheet.cells[at].row < row) ++at;
    sheet.row_start[row] = static_cast<std::uint32_t>(at);
  }
  sheet.own.shrink();
  return sheet;
}

// Any code not listed here prints as "#ERROR!".
const char* error_text(std::uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    case 0x2B: return "#GETTING_DATA";
    default: return "#ERROR!";
  }
}

}  // namespace sf9::xls
