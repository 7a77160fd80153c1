/*
 * Checks the styling helpers that turn a payload's style maps into CSS declarations and table
 * markup: part styles, cell fills, row heights, column widths and the page opener's offset. Each
 * test wraps a small JSON fragment into the document shape the helper reads, calls the helper and
 * compares the written text. Declaration lists go through write_declarations. Markup builders go
 * through written(), which collects what a builder appends to a buffer.
 */
#include <gtest/gtest.h>

#include <array>

#include "card_render/card_test_support.h"
#include "card_render/styling.h"

namespace sf9::card_render {
namespace {

using testing::json;
using testing::written;

// The cases show each part field's rule. Family and color pass only when the CSS value filter
// admits them, so "a;b" and "URL(x)" drop. Bold and italic follow JavaScript truthiness, so "0"
// and [] count as on and 0, "", null and false as off. Size 0 and "" are left out, and size text
// gets "pt" appended as written ("11px" becomes "11pxpt"). A style that is a string or a list
// gives nothing.
TEST(Styling, PartDeclarations) {
  const struct {
    const char* style;
    const char* want;
  } cases[] = {
      {R"({"size": 11, "bold": true, "italic": true})", "font-size: 11pt; font-weight: 700; font-style: italic;"},
      {R"({"family": "Arial", "size": 11, "bold": true})", "font-family: Arial; font-size: 11pt; font-weight: 700;"},
      {R"({"family": "\"Old English\", serif"})", "font-family: &quot;Old English&quot;, serif;"},
      {R"({"family": "a;b", "bold": 1})", "font-weight: 700;"},
      {R"js({"family": "URL(x)", "color": "red"})js", "color: red;"},
      {R"({"size": 0, "italic": "yes"})", "font-style: italic;"},
      {R"({"size": ""})", ""},
      {R"({"size": "11"})", "font-size: 11pt;"},
      {R"({"size": 10.5})", "font-size: 10.5pt;"},
      {R"({"size": "11px"})", "font-size: 11pxpt;"},
      {R"({"size": "1}"})", ""},
      {R"({"color": "#a00", "bold": false, "italic": 0})", "color: #a00;"},
      {R"({"color": "a&b"})", "color: a&amp;b;"},
      {R"({"bold": "0"})", "font-weight: 700;"},
      {R"({"bold": []})", "font-weight: 700;"},
      {R"({"bold": null, "italic": ""})", ""},
      {R"("bold")", ""},
      {R"([1, 2])", ""},
  };
  for (const auto& c : cases) {
    // The fragment becomes the value of "title", so even a bare string or list is the member that
    // part_declarations reads by name.
    const JsonValue parts = json(std::string(R"({"title": )") + c.style + "}");
    EXPECT_EQ(write_declarations(part_declarations(parts, "title")), c.want) << c.style;
  }
  // A part name missing from the map yields no declarations at all.
  EXPECT_TRUE(part_declarations(json(R"({"title": {"bold": true}})"), "other").empty());
}

// The cases show the lookup order: the "row:column" key first, then "row:NAME", then "col:N". An
// empty text or false at a stronger key falls through to the next one. For row "math", column 2
// there is no "math:2", so "row:math" gives "blue".
TEST(Styling, FillPrecedence) {
  const struct {
    const char* fill;
    const char* row;
    int col;
    // Each case gives the fill map, then the row name and column index that are looked up in it.
    const char* want;  // the stored text, or "" for none
  } cases[] = {
      {R"({"math:1": "red", "row:math": "blue", "col:1": "green"})", "math", 1, "red"},
      {R"({"math:1": "red", "row:math": "blue", "col:1": "green"})", "math", 2, "blue"},
      {R"({"math:1": "", "row:math": "blue", "col:1": "green"})", "math", 1, "blue"},
      {R"({"math:1": false, "col:1": "green"})", "math", 1, "green"},
      {R"({"col:0": "grey"})", "ga", 0, "grey"},
      {R"({"ga:4": "yellow"})", "ga", 4, "yellow"},
      {R"({"col:1": "green"})", "math", 2, ""},
      {R"("red")", "math", 1, ""},
  };
  for (const auto& c : cases) {
    // The fragment lands at tables.grades.fill, the path cell_fill reads for table "grades".
    const JsonValue tables = json(std::string(R"({"grades": {"fill": )") + c.fill + "}}");
    const JsonValue& got = cell_fill(tables, "grades", c.row, c.col);
    // Compared through _js_str, so a null result shows as "".
    EXPECT_EQ(_js_str(got), c.want) << c.fill << " " << c.row << ":" << c.col;
  }
  // A table that is a list rather than a map has no fill and gives null.
  EXPECT_TRUE(cell_fill(json(R"({"grades": []})"), "grades", "x", 0).is_null());
  // Returned as stored: the filter comes later, in the attribute writer.
  EXPECT_EQ(cell_fill(json(R"({"att": {"fill": {"row:days": 5}}})"), "att", "days", 1), JsonValue::integer(5));
}

// Numbers and numeric text get "mm". Text that does not read as a number ("12mm") is still written
// as "NaNmm". Integer 0, null and "" give nothing, while the text "0" gives "0mm". true reads as
// 1.
TEST(Styling, RowHeight) {
  const struct {
    const char* height;
    const char* want;
  } cases[] = {
      {"12", "height: 12mm;"},       {"\"12\"", "height: 12mm;"},  {"\"12mm\"", "height: NaNmm;"},
      {"0", ""},                     {"\"0\"", "height: 0mm;"},    {"-3.5", "height: -3.5mm;"},
      {"null", ""},                  {"\"\"", ""},                 {"true", "height: 1mm;"},
  };
  for (const auto& c : cases) {
    // The height lands at tables.grades.rows.math.
    const JsonValue tables = json(std::string(R"({"grades": {"rows": {"math": )") + c.height + "}}}");
    EXPECT_EQ(write_declarations(row_height_declarations(tables, "grades", "math")), c.want) << c.height;
  }
  // Rows stored as a list are not indexed by the text "0", so nothing is written.
  EXPECT_TRUE(row_height_declarations(json(R"({"grades": {"rows": [12]}})"), "grades", "0").empty());
}

// The cases show when the fallback widths apply. They are used when "cols" is absent, is a map, or
// the table is not a map. An empty "cols" list still counts as given and suppresses them. In a
// given list, 0 and null give a bare <col>, "x" gives NaN%, and entries past the count are
// ignored. Columns past the fallback's length are bare.
TEST(Styling, ColumnGroup) {
  // Percent widths for the first three columns when the table gives none.
  constexpr std::array<int, 3> fallback{44, 8, 48};
  const struct {
    const char* tables;
    int count;
    bool with_fallback;
    const char* want;
  } cases[] = {
      {"{}", 3, true,
       R"(<colgroup><col style="width:44%"><col style="width:8%"><col style="width:48%"></colgroup>)"},
      {"{}", 2, false, "<colgroup><col><col></colgroup>"},
      {R"({"t": {"cols": []}})", 3, true, "<colgroup><col><col><col></colgroup>"},
      {R"({"t": {"cols": {"0": 5}}})", 3, true,
       R"(<colgroup><col style="width:44%"><col style="width:8%"><col style="width:48%"></colgroup>)"},
      {R"({"t": {"cols": [30, 0, "20", "x", null, 9, 9]}})", 5, true,
       R"(<colgroup><col style="width:30%"><col><col style="width:20%"><col style="width:NaN%"><col></colgroup>)"},
      {R"({"t": {"cols": [12.5]}})", 2, false, R"(<colgroup><col style="width:12.5%"><col></colgroup>)"},
      {R"({"t": "wide"})", 1, true, R"(<colgroup><col style="width:44%"></colgroup>)"},
      {"{}", 0, true, "<colgroup></colgroup>"},
      {"{}", 4, true,
       R"(<colgroup><col style="width:44%"><col style="width:8%"><col style="width:48%"><col></colgroup>)"},
  };
  for (const auto& c : cases) {
    const JsonValue tables = json(c.tables);
    const std::string got = written([&](std::string& out) {
      // An empty span stands for no fallback, so every column without a stored width is bare.
      append_col_group(out, tables, "t", c.count, c.with_fallback ? std::span<const int>(fallback)
                                                                   : std::span<const int>());
    });
    EXPECT_EQ(got, c.want) << c.tables;
  }
}

// The x and y offsets are read as numbers, and text that is no number counts as 0 ("abc" with y 1
// gives 0mm,1mm). The style attribute appears only when some offset is non-zero, so "", "0", null
// and zeros leave it out. Infinities print as text, and true moves by 1mm.
TEST(Styling, PageOpenerCarriesTheNudge) {
  const struct {
    const char* nudge;
    const char* want;
  } cases[] = {
      {"{}", R"(<section class="sf9-page sf9-page--one">)"},
      {R"({"x": 0, "y": 0})", R"(<section class="sf9-page sf9-page--one">)"},
      {R"({"x": "abc", "y": null})", R"(<section class="sf9-page sf9-page--one">)"},
      {R"({"x": "", "y": "0"})", R"(<section class="sf9-page sf9-page--one">)"},
      {R"({"x": 2.5, "y": -1})",
       R"(<section class="sf9-page sf9-page--one" style="transform: translate(2.5mm,-1mm);">)"},
      {R"({"y": "3"})", R"(<section class="sf9-page sf9-page--one" style="transform: translate(0mm,3mm);">)"},
      {R"({"x": "abc", "y": 1})", R"(<section class="sf9-page sf9-page--one" style="transform: translate(0mm,1mm);">)"},
      {R"({"x": "-Infinity"})",
       R"(<section class="sf9-page sf9-page--one" style="transform: translate(-Infinitymm,0mm);">)"},
      {R"({"x": true})", R"(<section class="sf9-page sf9-page--one" style="transform: translate(1mm,0mm);">)"},
  };
  for (const auto& c : cases) {
    const JsonValue nudge = json(c.nudge);
    EXPECT_EQ(written([&](std::string& out) { append_page_open(out, nudge, "one"); }), c.want) << c.nudge;
  }
  // The last argument only picks the sf9-page-- modifier class.
  EXPECT_EQ(written([&](std::string& out) { append_page_open(out, json("{}"), "two"); }),
            R"(<section class="sf9-page sf9-page--two">)");
}

}  // namespace
}  // namespace sf9::card_render
