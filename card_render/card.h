#pragma once
// One learner's report card: the card's view of the section, read once when
// the card is made, and the builders that write its markup. A card lives
// only while it renders; it refers to the payload's own maps and lists and
// never changes them, so the payload must outlive it. Internal to the
// renderer; its tests link the library's objects.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "card_render/records.h"
#include "card_render/styling.h"
#include "card_render/values.h"

namespace sf9::card_render {

// A table cell's address: written into data-cell as "table:row:col", and the
// key by which fills, row heights and column widths find the cell.
struct Cell {
  std::string_view table;
  std::string_view row;
  std::int64_t col;
};

class Card : public CardView {
 public:
  using CardView::CardView;
  // A card of a payload whose cards share the reading of its subject groups.
  Card(const JsonValue& section, const JsonValue& learner, const GroupCaptions& captions)
      : CardView(section, learner), captions_(&captions) {}

  // The whole card: a div of class "sf9-doc" holding page one and page two.
  void render(std::string& out) const;

  // --- styling (part styles, fills, row heights, widths, page opener) ---
  Declarations part_decls(std::string_view key) const;
  const JsonValue& fill(std::string_view table, std::string_view row, std::int64_t col) const;
  Declarations row_height(std::string_view table, std::string_view row) const;
  void col_group(std::string& out, std::string_view table, std::int64_t count,
                 std::span<const int> fallback = {}) const;
  void page(std::string& out, std::string_view which) const;

  // --- markup that reads the card's styles and hide map ---
  // Attributes of a formatted element, each with its leading space, always
  // in the order data-part, data-hidden, data-cell, style. An empty part
  // means none.
  void at(std::string& out, std::string_view part, std::optional<Cell> cell = std::nullopt,
          Declarations decls = {}) const;
  // "<tr", the class text, the row's height style; no closing ">".
  void tr(std::string& out, std::string_view table, std::string_view row,
          std::string_view cls = {}) const;
  // An editable plain-text table cell.
  void cell(std::string& out, std::string_view bind, const JsonValue& value, std::string_view part,
            Cell address) const;

  // --- page builders ---
  void grade_rows(std::string& out) const;
  void k10_grades_table(std::string& out) const;
  void descriptor_table(std::string& out) const;
  void page_one(std::string& out) const;
  void attendance_table(std::string& out) const;
  void page_two(std::string& out) const;
  void shs_grades_table(std::string& out) const;
  void shs_page_one(std::string& out) const;

  // The subject groups' captions shared with the other cards of the payload;
  // none for a card made alone, which reads its own.
  const GroupCaptions* shared_captions() const { return captions_; }

 private:
  const GroupCaptions* captions_ = nullptr;
};

}  // namespace sf9::card_render
