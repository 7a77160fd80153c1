#include <charconv>
#include <climits>
#include <stdexcept>

#include "base/text/column_letters.h"
#include "base/text/pytext.h"
#include "register_import/excel_escapes.h"
#include "register_import/number_text.h"
#include "register_import/size_text.h"
#include "register_import/xlsx_parts.h"
#include "register_import/xml_part.h"

namespace sf9::register_import {
namespace {

// (row, column) of a reference such as "AB12": capital letters, then digits,
// with one line feed allowed after them, as a "$" at the end of a regular
// expression allows. Nothing for any other text ("a1", "$A$1", "") and for a
// reference beyond what the grid addresses (more than six letters, a row past
// 2147483647), which no spreadsheet program writes.
std::optional<std::pair<int, int>> parse_reference(std::string_view ref) {
  if (!ref.empty() && ref.back() == '\n') ref.remove_suffix(1);
  std::size_t letters = 0;
  while (letters < ref.size() && ref[letters] >= 'A' && ref[letters] <= 'Z') ++letters;
  if (letters == 0 || letters == ref.size()) return std::nullopt;
  const std::string_view digits = ref.substr(letters);
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  if (letters > 6) return std::nullopt;
  long long row = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
  if (ec != std::errc() || end != digits.data() + digits.size() || row > INT_MAX) return std::nullopt;
  return std::pair{static_cast<int>(row), base::column_index(ref.substr(0, letters))};
}

struct PendingCell {
  std::string ref;
  std::optional<std::string> type;
  bool inline_string = false;
  bool value_seen = false;  // only the first "v" child counts
  std::string text;          // inline strings decoded
  std::size_t read = 0;      // characters of text read, as stored
};

// A cell's text as the grid keeps it (nothing when it is skipped), and how
// many characters it took to read, blank ones included.
struct CellValue {
  std::optional<std::string> text;
  std::size_t read = 0;
  std::shared_ptr<const std::string> shared;  // instead of text, a shared string the cell shows
};

class SheetHandler : public XmlHandler {
 public:
  SheetHandler(const std::string& part, const std::vector<SharedString>& shared, const XlsxLimits& limits)
      : part_(part), shared_(shared), limits_(limits) {}

  void start(std::string_view name, const char** attrs) override {
    // An element's own text is what stands before its first child.
    if (!frames_.empty()) {
      if (frames_.back().kind == Kind::Text && frames_.back().collecting) end_run();
      frames_.back().collecting = false;
    }
    if (name == c_) {
      open_cell(attrs);
      return;
    }
    if (name == v_ && !frames_.empty() && frames_.back().kind == Kind::Cell) {
      PendingCell& cell = pending_[frames_.back().cell];
      if (!cell.value_seen) {
        cell.value_seen = true;
        frames_.push_back({Kind::Value, true, frames_.back().cell});
        return;
      }
    }
    if (name == t_ && !open_cells_.empty()) {
      frames_.push_back({Kind::Text, true, 0});
      return;
    }
    frames_.push_back({Kind::Other, false, 0});
  }

  void end(std::string_view) override {
    const Frame frame = frames_.back();
    if (frame.kind == Kind::Text && frame.collecting) end_run();
    frames_.pop_back();
    if (frame.kind != Kind::Cell) return;
    open_cells_.pop_back();
    // Cells nested in a cell wait for the outermost one, so that the grid
    // keeps the order in which the cells began.
    if (open_cells_.empty()) flush();
  }

  void text(std::string_view data) override {
    if (frames_.empty() || !frames_.back().collecting) return;
    const Frame& frame = frames_.back();
    if (frame.kind == Kind::Value) {
      PendingCell& cell = pending_[frame.cell];
      if (!cell.inline_string) append(cell, data);
      return;
    }
    // A "t" counts for every inline-string cell it stands in.
    bool wanted = false;
    for (const std::size_t i : open_cells_) {
      if (!pending_[i].inline_string) continue;
      count(pending_[i], data.size());
      wanted = true;
    }
    if (wanted) run_ += data;
  }

  CellGrid take() { return std::move(grid_); }

 private:
  enum class Kind { Other, Cell, Value, Text };
  struct Frame {
    Kind kind;
    bool collecting;
    std::size_t cell;  // the cell of a Cell or Value frame
  };

  void open_cell(const char** attrs) {
    // Every cell read counts, whether it ends in the grid or not.
    if (cells_read_ >= limits_.cells) too_many_cells();
    ++cells_read_;
    PendingCell cell;
    const char* ref = attribute(attrs, "r");
    cell.ref = ref ? ref : "";
    if (const char* type = attribute(attrs, "t")) cell.type = type;
    cell.inline_string = cell.type == "inlineStr";
    pending_.push_back(std::move(cell));
    open_cells_.push_back(pending_.size() - 1);
    frames_.push_back({Kind::Cell, false, pending_.size() - 1});
  }

  void count(PendingCell& cell, std::size_t bytes) {
    if (cell.read + bytes > limits_.text_bytes) {
      throw std::runtime_error(part_ + ": cell '" + cell.ref + "' holds more than " + size_text(limits_.text_bytes) +
                               " of text, more than a cell can hold");
    }
    cell.read += bytes;
  }

  void append(PendingCell& cell, std::string_view data) {
    count(cell, data.size());
    cell.text += data;
  }

  // The text of one "t", decoded within itself, joins every inline-string
  // cell it stands in.
  void end_run() {
    const std::string decoded = _decode_escapes(run_);
    run_.clear();
    for (const std::size_t i : open_cells_) {
      if (pending_[i].inline_string) pending_[i].text += decoded;
    }
  }

  [[noreturn]] void too_many_cells() const {
    throw std::runtime_error(part_ + " holds more than " + std::to_string(limits_.cells) +
                             " cells, far more than a register holds");
  }

  CellValue value_of(PendingCell& cell) const {
    if (cell.inline_string) return {base::py_strip(cell.text), cell.text.size(), nullptr};
    if (!cell.value_seen || cell.text.empty()) return {std::nullopt, cell.text.size(), nullptr};
    if (cell.type == "s") {
      // A shared string is trimmed once, however many cells show it; each of
      // them still reads all of it.
      const auto pos = _string_position(cell.text);
      if (!pos || *pos >= shared_.size()) return {std::string(), cell.text.size(), nullptr};
      return {std::nullopt, shared_[*pos].read, shared_[*pos].text};
    }
    std::string text = std::move(cell.text);
    const std::size_t read = text.size();
    if (!cell.type || cell.type == "n") {
      // "12.0" is 12; "12.50", "abc" and "INF" stay as they are.
      if (auto whole = _whole_number_text(text)) text = std::move(*whole);
    }
    return {base::py_strip(text), read, nullptr};
  }

  void flush() {
    for (PendingCell& cell : pending_) {
      // A cell counts toward the grid's text with all it read, blank or not.
      CellValue value = value_of(cell);
      grid_text_ += value.read;
      if (grid_text_ > limits_.grid_text_bytes) {
        throw std::runtime_error(part_ + " holds more than " + size_text(limits_.grid_text_bytes) +
                                 " of cell text, far more than a register holds");
      }
      const auto at = parse_reference(cell.ref);
      if (!at) continue;
      if (value.shared) {
        if (!value.shared->empty()) grid_.set(at->first, at->second, std::move(value.shared));
        continue;
      }
      if (!value.text || value.text->empty()) continue;
      grid_.set(at->first, at->second, std::move(*value.text));
    }
    pending_.clear();
  }

  const std::string& part_;
  const std::vector<SharedString>& shared_;
  const XlsxLimits& limits_;
  const std::string c_ = main_name("c");
  const std::string v_ = main_name("v");
  const std::string t_ = main_name("t");
  std::vector<Frame> frames_;
  std::vector<PendingCell> pending_;      // cells begun and not yet in the grid, in the order they began
  std::vector<std::size_t> open_cells_;  // positions in pending_ of the cells still open
  std::string run_;                      // the text of the "t" being read, as stored
  std::size_t cells_read_ = 0;
  std::size_t grid_text_ = 0;
  CellGrid grid_;
};

}  // namespace

CellGrid _sheet_cells(const ZipPackage& pkg, const std::string& part, const std::vector<SharedString>& shared,
                      const XlsxLimits& limits) {
  SheetHandler handler(part, shared, limits);
  parse_part(pkg, part, handler, limits);
  return handler.take();
}

}  // namespace sf9::register_import
