/*
 * Tests page one of both the K-10 and senior-high forms by matching the HTML each Card page method
 * writes. Cards are built from JSON through TestCard, and whole blocks are compared as exact
 * strings. They cover an empty card, organisation-line prefixes, seals and masthead lines,
 * identity values, hidden parts, the school head and adviser names, and the print nudge. slice
 * returns the text from one marker through the end of another, markers included, so expectations
 * include both markers.
 */
#include <gtest/gtest.h>

#include "card_render/card_test_support.h"

namespace sf9::card_render {
namespace {

using testing::count_of;
using testing::slice;
using testing::TestCard;
using testing::written;

// Each helper returns only the markup that one Card page method appends, so each test checks a
// single page.
std::string k10_page(const TestCard& t) {
  return written([&](std::string& o) { t.card.page_one(o); });
}
std::string shs_page(const TestCard& t) {
  return written([&](std::string& o) { t.card.shs_page_one(o); });
}

// With no school data there are no seal images. The rep and deped lines fall back to their default
// texts, and the org block stays empty because each organisation line without a value is left out.
const std::string EMPTY_MASTHEAD =
    R"(<div class="sf9-head" data-part="masthead">)"
    R"(<div class="sf9-rep" data-part="rep"><span class="sf9-edit sf9-line" contenteditable="true" data-rich="1" data-bind="school.rep_line">Republic of the Philippines</span></div>)"
    R"(<div class="sf9-deped" data-part="deped"><span class="sf9-edit sf9-line" contenteditable="true" data-rich="1" data-bind="school.deped_line">Department of Education</span></div>)"
    R"(<div data-part="org"></div></div>)";

// The track fill-in has no width class, which leaves a trailing space inside its class attribute.
const std::string EMPTY_IDS =
    R"(<div class="sf9-ids" data-part="ids"><div class="sf9-idline"><span>Name:</span>)"
    R"(<span class="sf9-fill sf9-edit w-name" contenteditable="true" spellcheck="false" data-rich="1" data-bind="learner.name"></span>)"
    R"(<span>Age:</span><span class="sf9-fill sf9-edit w-small" contenteditable="true" spellcheck="false" data-rich="1" data-bind="learner.age"></span>)"
    R"(<span>Sex:</span><span class="sf9-fill sf9-edit w-small" contenteditable="true" spellcheck="false" data-rich="1" data-bind="learner.sex"></span></div>)"
    R"(<div class="sf9-idline"><span>LRN:</span><span class="sf9-fill sf9-edit w-name" contenteditable="true" spellcheck="false" data-rich="1" data-bind="learner.lrn"></span>)"
    R"(<span>Grade:</span><span class="sf9-fill sf9-edit w-small" contenteditable="true" spellcheck="false" data-rich="1" data-bind="class.grade"></span>)"
    R"(<span>Section:</span><span class="sf9-fill sf9-edit w-mid" contenteditable="true" spellcheck="false" data-rich="1" data-bind="class.section"></span></div>)"
    R"(<div class="sf9-idline"><span>Track (SHS only):</span><span class="sf9-fill sf9-edit " contenteditable="true" spellcheck="false" data-rich="1" data-bind="learner.track"></span></div></div>)";

TEST(PageOne, K10OfAnEmptyCard) {
  const std::string page = k10_page(TestCard());
  const std::string head =
      R"(<section class="sf9-page sf9-page--one">)" + EMPTY_MASTHEAD +
      R"(<div class="sf9-title" data-part="title">LEARNERS'S PERFORMANCE REPORT</div>)"
      R"(<div class="sf9-sy" data-part="title">School Year </div>)" +
      EMPTY_IDS +
      R"(<div class="sf9-letter" data-part="letter"><p class="no-indent">Dear Parents,</p>)"
      R"(<p>This Performance Report shows the ability and progress your child has made in the different learning areas as well as his/her core values.</p>)"
      R"(<p>The school welcomes you should you desire to know more about your child's progress.</p></div>)"
      R"(<div class="sf9-sec" data-part="gradesSec">LEARNING PROGRESS AND ACHIEVEMENT</div>)"
      R"(<table class="sf9-grades" data-table="grades">)";
  // Matches everything up to the opening of the grades table and, below, everything from the end
  // of its body. The grades rows themselves are not pinned here.
  EXPECT_EQ(page.substr(0, head.size()), head);
  EXPECT_TRUE(page.ends_with(
      R"(</tbody></table><div class="sf9-sec" data-part="desc">PERFORMANCE DESCRIPTORS</div>)"
      R"(<table class="sf9-desc" data-table="desc" data-part="desc"><colgroup><col><col><col></colgroup>)"
      R"(<thead><tr><th data-cell="desc:head:0">Grading Scale</th><th data-cell="desc:head:1">Description</th>)"
      R"(<th data-cell="desc:head:2">Remarks</th></tr></thead><tbody></tbody></table></section>)"));
}

// The senior-high form changes the title and the letter, inserts the school-head and adviser block
// after the letter, and adds the sf9-grades--shs class.
TEST(PageOne, SeniorHighOfAnEmptyCard) {
  const std::string page = shs_page(TestCard(R"({"form": "shs"})"));
  const std::string head =
      R"(<section class="sf9-page sf9-page--one">)" + EMPTY_MASTHEAD +
      R"(<div class="sf9-title" data-part="title">LEARNER'S PERFORMANCE REPORT</div>)"
      R"(<div class="sf9-sy" data-part="title">School Year </div>)" +
      EMPTY_IDS +
      R"(<div class="sf9-letter" data-part="letter"><p class="no-indent">Dear Parents,</p>)"
      R"(<p>This Performance Report presents your child's progress and achievement in the different learning areas.</p>)"
      R"(<p>The school welcomes you to reach out should you wish to know more about your child's learning and performance.</p></div>)"
      R"(<div class="sf9-heads" data-part="heads"><div><div class="sf9-headname"></div><div class="line">School Head</div></div>)"
      R"(<div><div class="sf9-headname"></div><div class="line">Adviser</div></div></div>)"
      R"(<div class="sf9-sec" data-part="gradesSec">LEARNING PROGRESS AND ACHIEVEMENT</div>)"
      R"(<table class="sf9-grades sf9-grades--shs" data-table="grades">)";
  EXPECT_EQ(page.substr(0, head.size()), head);
  // The descriptor table also ends with an empty body, so the suffix alone does not show which
  // table came last; the next check confirms the descriptor heading sits directly before its
  // table.
  EXPECT_TRUE(page.ends_with(R"(<tbody></tbody></table></section>)"));
  EXPECT_NE(page.find(R"(<div class="sf9-sec" data-part="desc">PERFORMANCE DESCRIPTORS</div><table class="sf9-desc")"),
            std::string::npos);
}

// The same school renders differently by form. K-10 uses "DIVISION OF " and "DISTRICT OF "; senior
// high uses "SCHOOLS DIVISION OF " with no district prefix. The " D " district is trimmed to "D",
// and the address ampersand is escaped.
TEST(PageOne, OrganisationLinesByForm) {
  const char* school = R"({"school": {"region": "Region IV-A", "division": "X", "district": " D ", "name": "Sample HS",
                                      "address": "Real & Co"}, "form": "shs_sem"})";
  const std::string line_open = R"(<span class="sf9-edit" contenteditable="true" spellcheck="false" data-bind=")";
  const TestCard t(school);
  const std::string k10 = slice(k10_page(t), "<div data-part=\"org\">", "</div></div><div class=\"sf9-title\"");
  EXPECT_EQ(k10,
            R"(<div data-part="org"><div class="sf9-org">)" + line_open + R"(school.region">Region IV-A</span></div>)"
            R"(<div class="sf9-org">DIVISION OF )" + line_open + R"(school.division">X</span></div>)"
            R"(<div class="sf9-org">DISTRICT OF )" + line_open + R"(school.district">D</span></div>)"
            R"(<div class="sf9-org">)" + line_open + R"(school.name">Sample HS</span></div>)"
            R"(<div class="sf9-org sf9-address">)" + line_open + R"(school.address">Real &amp; Co</span></div>)"
            R"(</div></div><div class="sf9-title")");
  const std::string shs = shs_page(t);
  EXPECT_NE(shs.find(R"(<div class="sf9-org">SCHOOLS DIVISION OF )" + line_open + R"(school.division">X</span></div>)"),
            std::string::npos);
  EXPECT_NE(shs.find(R"(<div class="sf9-org">)" + line_open + R"(school.district">D</span></div>)"), std::string::npos);

  // Empty, blank, null and zero districts all drop the whole district line, prefix and bound span
  // included. The name line then directly closes the org block and the masthead.
  for (const char* district : {"\"\"", "\"   \"", "null", "0"}) {
    const TestCard no_district(std::string(R"({"school": {"name": "S", "district": )") + district + "}}");
    for (const std::string& page : {k10_page(no_district), shs_page(no_district)}) {
      EXPECT_EQ(page.find("DISTRICT"), std::string::npos) << district;
      EXPECT_EQ(page.find("school.district"), std::string::npos) << district;
      EXPECT_NE(page.find(R"(school.name">S</span></div></div></div>)"), std::string::npos) << district;
    }
  }
}

// A blank rep_line stays as a single space instead of falling back to the default, and deped_line
// keeps its markup. The DepEd seal gets x=10 and w=25, giving left:10mm, top:0mm, width:25mm and a
// height equal to the width.
TEST(PageOne, MastheadLinesAndSeals) {
  const TestCard t(R"({"school": {"rep_line": " ", "deped_line": "<b>DepEd</b>",
                                  "logo_deped": "data:image/png;base64,QQ==", "logo_school": "http://x/y.png",
                                  "logo_pos": {"deped": {"x": 10, "w": 25}, "school": 5}},
                       "class": {"school_year": "2024-2025 <b>"}})");
  const std::string page = k10_page(t);
  EXPECT_NE(page.find(
                R"(<div class="sf9-head" data-part="masthead"><img class="sf9-seal sf9-seal-l" data-seal="deped" src="data:image/png;base64,QQ==" alt="" style="left:10mm; top:0mm; width:25mm; height:25mm"><div class="sf9-rep" data-part="rep">)"),
            std::string::npos);
  // The school seal's URL is not a data URL, so no right seal is written even though logo_pos
  // gives it an entry.
  EXPECT_EQ(page.find("sf9-seal-r"), std::string::npos) << "a web address is never a seal";
  EXPECT_NE(page.find(R"(data-bind="school.rep_line"> </span>)"), std::string::npos);
  EXPECT_NE(page.find(R"(data-bind="school.deped_line"><b>DepEd</b></span>)"), std::string::npos);
  EXPECT_NE(page.find(R"(<div class="sf9-sy" data-part="title">School Year 2024-2025 &lt;b&gt;</div>)"), std::string::npos);

  // With only y given, the school seal takes right:4mm and a 22mm square, and top becomes 2mm.
  const TestCard right(R"({"school": {"logo_school": "data:image/webp;base64,AA", "logo_pos": {"school": {"y": 2}}}})");
  EXPECT_NE(shs_page(right).find(
                R"(<div class="sf9-head" data-part="masthead"><img class="sf9-seal sf9-seal-r" data-seal="school" src="data:image/webp;base64,AA" alt="" style="right:4mm; top:2mm; width:22mm; height:22mm"><div class="sf9-rep")"),
            std::string::npos);
}

// The second TestCard argument is the learner's JSON. Numbers print in full digits, the section
// escapes '&' but keeps its <i> markup, and a null track leaves the fill-in empty.
TEST(PageOne, IdentityValues) {
  const TestCard t(R"({"class": {"grade": 7, "section": "Narra & <i>B</i>"}})",
                   R"({"name": "Cruz, Ana", "age": 12, "sex": "F", "lrn": 123456789012, "track": null})");
  const std::string page = k10_page(t);
  EXPECT_NE(page.find(R"(data-bind="learner.name">Cruz, Ana</span>)"), std::string::npos);
  EXPECT_NE(page.find(R"(data-bind="learner.age">12</span>)"), std::string::npos);
  EXPECT_NE(page.find(R"(data-bind="learner.lrn">123456789012</span>)"), std::string::npos);
  EXPECT_NE(page.find(R"(data-bind="class.grade">7</span>)"), std::string::npos);
  EXPECT_NE(page.find(R"(data-bind="class.section">Narra &amp; <i>B</i></span>)"), std::string::npos);
  EXPECT_NE(page.find(R"(<span class="sf9-fill sf9-edit " contenteditable="true" spellcheck="false" data-rich="1" data-bind="learner.track"></span>)"),
            std::string::npos);
}

// The hide values 1, true and "yes" all count as hidden. K-10 has four marks: two for title and
// school year, and two for the descriptor heading and table. The heads block exists only on the
// senior-high page.
TEST(PageOne, HiddenPartsMarkEveryElementOfThePart) {
  const TestCard t(R"({"print": {"hide": {"title": 1, "desc": true, "heads": "yes"}}})");
  const std::string k10 = k10_page(t);
  EXPECT_EQ(count_of(k10, R"(data-part="title" data-hidden="1")"), 2u);
  EXPECT_EQ(count_of(k10, R"(data-part="desc" data-hidden="1")"), 2u);
  EXPECT_EQ(count_of(k10, "data-hidden"), 4u);
  const std::string shs = shs_page(t);
  EXPECT_NE(shs.find(R"(<div class="sf9-heads" data-part="heads" data-hidden="1">)"), std::string::npos);
}

// The names are written as plain escaped text with no editable span. Falsy scalars and empty
// containers give an empty name, [0] prints "0", and a non-empty object prints "[object Object]".
TEST(PageOne, SchoolHeadAndAdviserAreNotEditable) {
  const struct {
    const char* school;
    const char* head;
    const char* adviser;
  } cases[] = {
      {R"({"school_head": "Dr. A & <B>", "adviser": "Ms. C"})", "Dr. A &amp; &lt;B&gt;", "Ms. C"},
      {R"({"school_head": 0, "adviser": false})", "", ""},
      {R"({"school_head": "", "adviser": null})", "", ""},
      {R"({"school_head": 12})", "12", ""},
      {R"({"school_head": {}, "adviser": []})", "", ""},
      {R"({"school_head": [0], "adviser": {"a": 1}})", "0", "[object Object]"},
  };
  for (const auto& c : cases) {
    const std::string page = shs_page(TestCard(std::string(R"({"form": "shs_type", "school": )") + c.school + "}"));
    const std::string heads = slice(page, R"(<div class="sf9-heads")", R"(Adviser</div></div></div>)");
    EXPECT_EQ(heads, std::string(R"(<div class="sf9-heads" data-part="heads"><div><div class="sf9-headname">)") +
                         c.head + R"(</div><div class="line">School Head</div></div><div><div class="sf9-headname">)" +
                         c.adviser + R"(</div><div class="line">Adviser</div></div></div>)")
        << c.school;
  }
}

// The nudge translates the whole section by x and y in millimetres, on page two as well as page
// one.
TEST(PageOne, NudgeMovesThePage) {
  const TestCard t(R"({"print": {"nudge": {"x": 2.5, "y": -1}}})");
  EXPECT_TRUE(k10_page(t).starts_with(
      R"(<section class="sf9-page sf9-page--one" style="transform: translate(2.5mm,-1mm);"><div class="sf9-head")"));
  EXPECT_TRUE(written([&](std::string& o) { t.card.page_two(o); })
                  .starts_with(R"(<section class="sf9-page sf9-page--two" style="transform: translate(2.5mm,-1mm);">)"));
}

}  // namespace
}  // namespace sf9::card_render
