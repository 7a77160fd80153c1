/*
 * Checks the shared markup writers by calling them one at a time and comparing the text they
 * append with the exact expected HTML. The Card writers (at, tr, cell) need a TestCard whose JSON
 * gives part styles, table fills, row heights and print-hide flags; the free writers (rich_line,
 * field, org_line, seal) take their values directly. Cases are tables of input JSON and wanted
 * output, with the input named in each failure message, and they cover attribute order, escaping
 * of payload text, falsy and empty values, and which seal sources are accepted.
 */
#include <gtest/gtest.h>

#include "card_render/card_test_support.h"
#include "card_render/markup.h"

namespace sf9::card_render {
namespace {

using testing::json;
using testing::TestCard;
using testing::written;

// "t2": 0 is falsy while "ga": "0" is truthy, so only title and ga get data-hidden. The title's
// family "x;y" yields no declaration, so the hidden title carries no style.
TEST(Markup, AttributesComeInTheirOrder) {
  const TestCard t(R"({"style": {"parts": {"t1": {"bold": true}, "title": {"family": "x;y"}},
                                 "table": {"grades": {"fill": {"math:1": "#eee", "row:x": "a<b"}}}},
                       "print": {"hide": {"title": true, "t2": 0, "ga": "0"}}})");
  const Card& card = t.card;
  const struct {
    const char* label;
    std::string got;
    const char* want;
  } cases[] = {
      {"nothing", written([&](std::string& o) { card.at(o, {}); }), ""},
      {"hidden part", written([&](std::string& o) { card.at(o, "title"); }),
       R"( data-part="title" data-hidden="1")"},
      {"falsy hide flag", written([&](std::string& o) { card.at(o, "t2"); }), R"( data-part="t2")"},
      {"text 0 hides", written([&](std::string& o) { card.at(o, "ga"); }), R"( data-part="ga" data-hidden="1")"},
      {"height, part, fill",
       written([&](std::string& o) {
         // Traces the order: the passed height first, then the bold of part t1, then the fill
         // "math:1", all in one style attribute.
         card.at(o, "t1", Cell{"grades", "math", 1}, {{"height", "9mm"}});
       }),
       R"( data-part="t1" data-cell="grades:math:1" style="height: 9mm; font-weight: 700; background-color: #eee;")"},
      {"address only", written([&](std::string& o) { card.at(o, {}, Cell{"grades", "head", 0}); }),
       R"( data-cell="grades:head:0")"},
      {"refused fill", written([&](std::string& o) { card.at(o, {}, Cell{"grades", "x", 3}); }),
       R"( data-cell="grades:x:3")"},
      {"escaped row key", written([&](std::string& o) { card.at(o, {}, Cell{"grades", R"(a"&b)", 2}); }),
       R"( data-cell="grades:a&quot;&amp;b:2")"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.label;
}

// The vector handed in keeps its single entry although the output adds the part's italic after it.
TEST(Markup, DeclarationsPassedInAreNotChanged) {
  const TestCard t(R"({"style": {"parts": {"p": {"italic": 1}}}})");
  const Declarations mine{{"height", "3mm"}};
  const std::string got = written([&](std::string& o) { t.card.at(o, "p", std::nullopt, mine); });
  EXPECT_EQ(got, R"( data-part="p" style="height: 3mm; font-style: italic;")");
  EXPECT_EQ(mine.size(), 1u);
}

TEST(Markup, RowOpener) {
  // A height of 8 prints "8mm" and the text "x" prints "NaNmm"; a row without a height, or a table
  // with no row heights, gets no style.
  const TestCard t(R"({"style": {"table": {"grades": {"rows": {"math": 8, "ga": "x"}}}}})");
  const Card& card = t.card;
  EXPECT_EQ(written([&](std::string& o) { card.tr(o, "grades", "math"); }), R"(<tr style="height: 8mm;")");
  EXPECT_EQ(written([&](std::string& o) { card.tr(o, "grades", "ga", R"( class="row-average")"); }),
            R"(<tr class="row-average" style="height: NaNmm;")");
  EXPECT_EQ(written([&](std::string& o) { card.tr(o, "grades", "sci", R"( class="is-sub")"); }),
            R"(<tr class="is-sub")");
  EXPECT_EQ(written([&](std::string& o) { card.tr(o, "att", "math"); }), "<tr");
}

// Values go through _nz as grade_rows does: null gives an empty cell and 85.0 prints as 85; markup
// in the value and in the bind is escaped.
TEST(Markup, EditableCell) {
  const TestCard t;
  const struct {
    const char* value;
    const char* bind;
    const char* want;
  } cases[] = {
      {"90", "grade:x:0",
       R"(<td class="sf9-edit" data-part="t1" data-cell="grades:x:1" contenteditable="true" data-bind="grade:x:0">90</td>)"},
      {"null", "grade:x:0",
       R"(<td class="sf9-edit" data-part="t1" data-cell="grades:x:1" contenteditable="true" data-bind="grade:x:0"></td>)"},
      {R"("<b>&")", R"(grade:"a&b:0)",
       R"(<td class="sf9-edit" data-part="t1" data-cell="grades:x:1" contenteditable="true" data-bind="grade:&quot;a&amp;b:0">&lt;b&gt;&amp;</td>)"},
      {"85.0", "grade:x:0",
       R"(<td class="sf9-edit" data-part="t1" data-cell="grades:x:1" contenteditable="true" data-bind="grade:x:0">85</td>)"},
  };
  for (const auto& c : cases) {
    const JsonValue value = json(c.value);
    EXPECT_EQ(written([&](std::string& o) { t.card.cell(o, c.bind, _nz(value), "t1", Cell{"grades", "x", 1}); }),
              c.want)
        << c.value;
  }
}

// The fallback text shows only for null and "". A blank, 0 and false are printed; rich text keeps
// tags such as <i> but escapes a bare "&".
TEST(Markup, RichLineFallsBackOnlyWhenMissingOrEmpty) {
  const std::string open = R"(<span class="sf9-edit sf9-line" contenteditable="true" data-rich="1" data-bind="school.rep_line">)";
  const struct {
    const char* value;
    const char* content;
  } cases[] = {
      {"null", "Republic of the Philippines"},
      {R"("")", "Republic of the Philippines"},
      {R"(" ")", " "},
      {"0", "0"},
      {"false", "false"},
      {R"("A & B")", "A &amp; B"},
      {R"("<i>Rep</i>")", "<i>Rep</i>"},
  };
  for (const auto& c : cases) {
    const JsonValue value = json(c.value);
    EXPECT_EQ(written([&](std::string& o) {
                rich_line(o, "school.rep_line", value, "Republic of the Philippines");
              }),
              open + c.content + "</span>")
        << c.value;
  }
}

// Without a width class the class list ends in a space, and a null value leaves the span empty.
TEST(Markup, FillIn) {
  EXPECT_EQ(written([](std::string& o) { field(o, "learner.name", json(R"("Ana <u>B</u>")"), "w-name"); }),
            R"(<span class="sf9-fill sf9-edit w-name" contenteditable="true" spellcheck="false" data-rich="1" data-bind="learner.name">Ana <u>B</u></span>)");
  EXPECT_EQ(written([](std::string& o) { field(o, "learner.track", JsonValue()); }),
            R"(<span class="sf9-fill sf9-edit " contenteditable="true" spellcheck="false" data-rich="1" data-bind="learner.track"></span>)");
}

// Null, "", blanks, 0 and false all write nothing. A trimmed value sits in an editable span after
// its prefix; with no bind the prefix and the value are escaped plain text, as in "A&amp;B 12".
TEST(Markup, OrganisationLine) {
  const struct {
    const char* value;
    const char* prefix;
    const char* extra;
    const char* bind;
    const char* want;
  } cases[] = {
      {"null", "DIVISION OF ", "", "school.division", ""},
      {R"("")", "DIVISION OF ", "", "school.division", ""},
      {R"("   ")", "DIVISION OF ", "", "school.division", ""},
      {"0", "", "", "school.region", ""},
      {"false", "", "", "school.region", ""},
      {R"("  X  ")", "DIVISION OF ", "", "school.division",
       R"(<div class="sf9-org">DIVISION OF <span class="sf9-edit" contenteditable="true" spellcheck="false" data-bind="school.division">X</span></div>)"},
      {R"("Real & <Co>")", "", "sf9-address", "school.address",
       R"(<div class="sf9-org sf9-address"><span class="sf9-edit" contenteditable="true" spellcheck="false" data-bind="school.address">Real &amp; &lt;Co&gt;</span></div>)"},
      {"12", "A&B ", "", "", R"(<div class="sf9-org">A&amp;B 12</div>)"},
  };
  for (const auto& c : cases) {
    const JsonValue value = json(c.value);
    EXPECT_EQ(written([&](std::string& o) { org_line(o, value, c.prefix, c.extra, c.bind); }), c.want) << c.value;
  }
}

// A null position gives left 4, top 0, width 22; {"w": 30} keeps the other defaults; a null x
// becomes 0; "2.5" is read, "a" gives NaN and "" gives 0; [] uses the defaults. The SVG text is
// escaped inside src. Web addresses, paths, non-image data, unknown built-ins and "" write
// nothing.
TEST(Markup, SealPlacement) {
  const char* png = "data:image/png;base64,AAAA";
  const struct {
    const char* src;
    const char* side;
    const char* pos;
    const char* want;
  } cases[] = {
      {png, "l", "null",
       R"(<img class="sf9-seal sf9-seal-l" data-seal="deped" src="data:image/png;base64,AAAA" alt="" style="left:4mm; top:0mm; width:22mm; height:22mm">)"},
      {png, "r", R"({"w": 30})",
       R"(<img class="sf9-seal sf9-seal-r" data-seal="school" src="data:image/png;base64,AAAA" alt="" style="right:4mm; top:0mm; width:30mm; height:30mm">)"},
      {png, "l", R"({"x": null})",
       R"(<img class="sf9-seal sf9-seal-l" data-seal="deped" src="data:image/png;base64,AAAA" alt="" style="left:0mm; top:0mm; width:22mm; height:22mm">)"},
      {png, "l", R"({"x": "2.5", "y": "a", "w": ""})",
       R"(<img class="sf9-seal sf9-seal-l" data-seal="deped" src="data:image/png;base64,AAAA" alt="" style="left:2.5mm; top:NaNmm; width:0mm; height:0mm">)"},
      {"data:image/svg+xml;utf8,<svg a=\"b\">", "r", "[]",
       R"(<img class="sf9-seal sf9-seal-r" data-seal="school" src="data:image/svg+xml;utf8,&lt;svg a=&quot;b&quot;&gt;" alt="" style="right:4mm; top:0mm; width:22mm; height:22mm">)"},
      {"https://example.org/seal.png", "l", "null", ""},
      {"/home/teacher/seal.png", "l", "null", ""},
      {"data:text/html,<b>", "l", "null", ""},
      {"builtin:nothing-like-this", "l", "null", ""},
      {"", "l", "null", ""},
  };
  for (const auto& c : cases) {
    const JsonValue pos = json(c.pos);
    EXPECT_EQ(written([&](std::string& o) { seal(o, JsonValue::string(c.src), c.side, pos); }), c.want) << c.src;
  }
  // A null source writes nothing, like an empty one.
  EXPECT_EQ(written([](std::string& o) { seal(o, JsonValue(), "l", JsonValue()); }), "");
}

// Only the exact name "builtin:deped" is inlined, as a WebP data image; a different case, an empty
// name or a path after the prefix all write nothing.
TEST(Markup, BuiltinSealIsInlined) {
  // The built-in seal ships beside the library, in the folder "art".
  const std::string got = written([](std::string& o) { seal(o, JsonValue::string("builtin:deped"), "l", JsonValue()); });
  EXPECT_TRUE(got.starts_with(R"(<img class="sf9-seal sf9-seal-l" data-seal="deped" src="data:image/webp;base64,)")) << got.substr(0, 120);
  EXPECT_TRUE(got.ends_with(R"(" alt="" style="left:4mm; top:0mm; width:22mm; height:22mm">)"));
  EXPECT_GT(got.size(), 1000u);
  for (const char* name : {"builtin:DepEd", "builtin:", "builtin:../deped-seal.webp", "BUILTIN:deped"})
    EXPECT_EQ(written([&](std::string& o) { seal(o, JsonValue::string(name), "r", JsonValue()); }), "") << name;
}

}  // namespace
}  // namespace sf9::card_render
