#pragma once
// Cell styles and the style table of one workbook, which gives every distinct
// style a cell-format index and writes the styles part.
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>


namespace sf9::grade_workbook {

inline constexpr const char* THIN = "thin";
inline constexpr const char* FONT = "Calibri";
// Fill of header cells.
inline constexpr const char* GREY_HEAD = "FFF2F2F2";
// Fill of cells holding values that the page computes.
inline constexpr const char* BLUE_DERIVED = "FFEEF3FB";

// The four sides of a cell's border; an empty style text leaves the side undrawn.
struct BorderSet {
  std::string left, right, top, bottom;
  auto operator<=>(const BorderSet&) const = default;
};

// The box drawn around table cells.
inline const BorderSet ALL{THIN, THIN, THIN, THIN};

// A cell style; two styles with equal fields share one cell format. Built
// with designated initializers, every field left out keeps its default:
// CellStyle{.bold = true, .b = ALL, .fill = GREY_HEAD}.
struct CellStyle {
  int sz = 10;
  bool bold = false;
  bool italic = false;
  std::string h = "center";
  std::string v = "center";
  bool wrap = false;
  std::optional<int> rot;
  BorderSet b;
  std::string fill;  // ARGB; empty means no fill
  auto operator<=>(const CellStyle&) const = default;
};

class Styles {
 public:
  // A new table holding the presets: font 0, fills "none" and "gray125",
  // the undrawn border and the all-default cell format 0.
  Styles();

  // The cell-format index of `style`, registering its font, fill, border and
  // format on first use.
  int sid(const CellStyle& style);
  // The styles part ("xl/styles.xml").
  std::string xml() const;

  // The style of cell format `index` (each format stands for one style).
  const CellStyle& style_at(int index) const { return formats_.at(static_cast<std::size_t>(index)); }

  std::size_t font_count() const { return fonts_.size(); }
  std::size_t fill_count() const { return fills_.size(); }
  std::size_t border_count() const { return borders_.size(); }
  std::size_t format_count() const { return xfs_.size(); }

 private:
  using FontKey = std::tuple<int, bool, bool>;
  using FillKey = std::string;  // "none", "gray125", or the colour of a solid fill
  using FormatKey = std::tuple<int, int, int, std::string, std::string, bool, std::optional<int>>;

  // A key list in registration order with its index; indexes are never reused.
  template <typename Key>
  struct Registry {
    std::vector<Key> keys;
    std::map<Key, int> index;
    int add(const Key& key);
    std::size_t size() const { return keys.size(); }
  };

  int _font(int sz, bool bold, bool italic) { return fonts_.add({sz, bold, italic}); }
  int _fill(const std::string& rgb) { return fills_.add(rgb.empty() ? "none" : "solid:" + rgb); }
  int _border(const BorderSet& b) { return borders_.add(b); }

  Registry<FontKey> fonts_;
  Registry<FillKey> fills_;
  Registry<BorderSet> borders_;
  Registry<FormatKey> xfs_;
  // Styles seen before, so that storing a styled cell is one lookup.
  std::map<CellStyle, int> known_;
  std::vector<CellStyle> formats_;  // by cell-format index
};

}  // namespace sf9::grade_workbook
