/*
 * Tests page two by comparing the HTML from Card::page_two with expectations built from TestCard
 * JSON. The first argument is the card's JSON and the second the learner's. comment_row builds one
 * comment row exactly as the page should write it and is reused across tests. The cases cover a
 * whole empty page, comment values of many kinds, row heights and fills, transfer fill-ins, and
 * hidden parts.
 */
#include <gtest/gtest.h>

#include "card_render/card_test_support.h"

namespace sf9::card_render {
namespace {

using testing::count_of;
using testing::slice;
using testing::TestCard;
using testing::written;

std::string page_of(const TestCard& t) {
  return written([&](std::string& o) { t.card.page_two(o); });
}

// n is the zero-based row index used in data-cell and data-bind; term is the one-based number used
// in the label and part name. row_attrs is inserted right after data-cell, where style attributes
// appear.
std::string comment_row(int i, const std::string& text, const std::string& row_attrs = "") {
  const std::string n = std::to_string(i);
  const std::string term = std::to_string(i + 1);
  return R"(<div class="sf9-cmt-row" data-cell="cmt:r)" + n + R"(:0")" + row_attrs +
         R"(><b data-part="cmtLabels">Term )" + term + R"(</b><div class="sf9-cmt-text sf9-edit" data-part="cmt)" +
         term + R"(" contenteditable="true" data-rich="1" data-bind="comment:)" + n + R"(">)" + text + "</div></div>";
}

// The attendance table is taken from its own method, so this exact match pins every other part of
// the page without duplicating that table.
TEST(PageTwo, WholePageOfAnEmptyCard) {
  const std::string page = page_of(TestCard());
  const std::string fill = R"(" contenteditable="true" spellcheck="false" data-rich="1" data-bind=")";
  const std::string want =
      R"(<section class="sf9-page sf9-page--two"><div class="sf9-sec" data-part="attSec">ATTENDANCE RECORD</div>)" +
      written([](std::string& o) { TestCard().card.attendance_table(o); }) +
      R"(<div class="sf9-sec" data-part="cmtSec">TEACHER'S COMMENTS/REMARKS</div><div class="sf9-cmt">)" +
      comment_row(0, "") + comment_row(1, "") + comment_row(2, "") +
      R"(</div><div class="sf9-sec" data-part="signSec">PARENTS / GUARDIAN'S SIGNATURE</div><div class="sf9-sign">)"
      R"(<div class="sf9-signrow"><b data-part="signLabels">Term 1</b><span class="sf9-fill" data-part="sign1"></span></div>)"
      R"(<div class="sf9-signrow"><b data-part="signLabels">Term 2</b><span class="sf9-fill" data-part="sign2"></span></div>)"
      R"(<div class="sf9-signrow"><b data-part="signLabels">Term 3</b><span class="sf9-fill" data-part="sign3"></span></div></div>)"
      R"(<div class="sf9-sec" data-part="transfer">CERTIFICATE OF TRANSFER</div><div class="sf9-transfer" data-part="transfer">)"
      R"(<p>This is to certify that the above-named learner has satisfactorily completed the requirements for the grade level indicated.</p>)"
      R"(<div class="sf9-idline"><span>Admitted to Grade:</span><span class="sf9-fill sf9-edit w-mid)" + fill +
      R"(transfer.admitted_to"></span><span>Eligible for Admission to Grade:</span><span class="sf9-fill sf9-edit w-mid)" +
      fill + R"(transfer.eligible_to"></span></div><p>Approved:</p><div class="sf9-approve">)"
      R"(<div><div class="line">School Head</div></div><div><div class="line">Adviser</div></div></div></div>)"
      R"(<div class="sf9-sec" data-part="cancel">CANCELLATION OF ELIGIBILITY TO TRANSFER</div><div class="sf9-transfer" data-part="cancel">)"
      R"(<div class="sf9-idline"><span>Admitted in:</span><span class="sf9-fill sf9-edit )" + fill +
      R"(transfer.admitted_in"></span><span>Date:</span><span class="sf9-fill sf9-edit w-mid)" + fill +
      R"(transfer.date"></span></div><div class="sf9-approve"><div><div class="line">School Head</div></div><div></div></div></div></section>)";
  EXPECT_EQ(page, want);
}

// Non-array comments give three empty boxes, and items past the third are ignored. Null, false, 0,
// 0.0 and "" stay empty, but the string "0" prints. 12.50 prints as "12.5", an existing "&amp;" is
// escaped again, and an array item prints its items joined by commas.
TEST(PageTwo, CommentsOfEveryKind) {
  const struct {
    const char* comments;
    const char* first;
    const char* second;
    const char* third;
  } cases[] = {
      {"null", "", "", ""},
      {"\"Good\"", "", "", ""},
      {"{}", "", "", ""},
      {"[]", "", "", ""},
      {R"(["Good"])", "Good", "", ""},
      {R"([null, false, 0])", "", "", ""},
      {R"(["", 0.0, "0"])", "", "", "0"},
      {R"(["a", "b", "c", "d", "e"])", "a", "b", "c"},
      {R"(["A &amp; B", "x < y", 12.50])", "A &amp;amp; B", "x &lt; y", "12.5"},
      {R"(["<B class=x>Very</b> good<img src=x>", "<p>one<br/>two</p>", ["l", 1]])", "<b>Very</b> good", "one<br>two", "l,1"},
  };
  for (const auto& c : cases) {
    const std::string page = page_of(TestCard("{}", std::string(R"({"comments": )") + c.comments + "}"));
    // The end marker closes the third row and then the comment box, so the slice holds all three
    // rows.
    const std::string box = slice(page, R"(<div class="sf9-cmt">)", R"(</div></div></div>)");
    EXPECT_EQ(box, R"(<div class="sf9-cmt">)" + comment_row(0, c.first) + comment_row(1, c.second) +
                       comment_row(2, c.third) + "</div>")
        << c.comments;
  }
}

// Row r1 gets a 20mm height. Its own "r1:0" fill wins over "col:0", which colours row 0, and the
// "cols" widths are ignored because comment rows have no columns.
TEST(PageTwo, CommentRowsTakeHeightsAndFills) {
  const TestCard t(R"({"style": {"table": {"cmt": {"rows": {"r1": 20}, "fill": {"r1:0": "#ffe", "col:0": "#eee"}, "cols": [50]}},
                                 "parts": {"cmt2": {"italic": true}, "cmtLabels": {"size": 9}}},
                       "print": {"hide": {"cmtLabels": true}}})");
  const std::string page = page_of(t);
  EXPECT_NE(page.find(R"(<div class="sf9-cmt-row" data-cell="cmt:r0:0" style="background-color: #eee;"><b data-part="cmtLabels" data-hidden="1" style="font-size: 9pt;">Term 1</b>)"),
            std::string::npos);
  EXPECT_NE(page.find(R"(<div class="sf9-cmt-row" data-cell="cmt:r1:0" style="height: 20mm; background-color: #ffe;">)"),
            std::string::npos);
  EXPECT_NE(page.find(R"(<div class="sf9-cmt-text sf9-edit" data-part="cmt2" style="font-style: italic;" contenteditable="true")"),
            std::string::npos);
  // Hiding cmtLabels marks all three term labels, while signLabels is unaffected.
  EXPECT_EQ(count_of(page, R"(data-part="cmtLabels" data-hidden="1")"), 3u);
  EXPECT_EQ(count_of(page, R"(data-part="signLabels">)"), 3u) << "signature labels are a part of their own";
  EXPECT_EQ(page.find("<colgroup><col style=\"width:50%\">"), std::string::npos) << "comments have no columns";
}

// Unlike comments, transfer fill-ins print 0 and false as text. Null leaves the fill-in empty, '&'
// is escaped, and <i> is kept.
TEST(PageTwo, TransferFillIns) {
  const struct {
    const char* transfer;
    const char* admitted_to;
    const char* eligible_to;
    const char* admitted_in;
    const char* date;
  } cases[] = {
      {"null", "", "", "", ""},
      {"[1, 2]", "", "", "", ""},
      {R"({"admitted_to": 8, "eligible_to": "Grade 8", "admitted_in": "Sample & Co", "date": "<i>June</i> 3"})", "8",
       "Grade 8", "Sample &amp; Co", "<i>June</i> 3"},
      {R"({"admitted_to": 0, "eligible_to": false, "date": null})", "0", "false", "", ""},
  };
  for (const auto& c : cases) {
    const std::string page = page_of(TestCard("{}", std::string(R"({"transfer": )") + c.transfer + "}"));
    EXPECT_NE(page.find(std::string(R"(data-bind="transfer.admitted_to">)") + c.admitted_to + "</span>"), std::string::npos) << c.transfer;
    EXPECT_NE(page.find(std::string(R"(data-bind="transfer.eligible_to">)") + c.eligible_to + "</span>"), std::string::npos) << c.transfer;
    EXPECT_NE(page.find(std::string(R"(data-bind="transfer.admitted_in">)") + c.admitted_in + "</span>"), std::string::npos) << c.transfer;
    EXPECT_NE(page.find(std::string(R"(data-bind="transfer.date">)") + c.date + "</span>"), std::string::npos) << c.transfer;
    EXPECT_NE(page.find("<p>Approved:</p>"), std::string::npos);
  }
  const std::string page = page_of(TestCard());
  // Three transfer fill-ins take the w-mid width; only "Admitted in" has no width class.
  EXPECT_EQ(count_of(page, R"(class="sf9-fill sf9-edit w-mid")"), 3u);
  EXPECT_EQ(count_of(page, R"(class="sf9-fill sf9-edit ")"), 1u);
}

// Hiding transfer marks both its heading and its body, and sign2 marks one span, for three marks
// in all.
TEST(PageTwo, HidingTransferMarksHeadingAndBody) {
  const std::string page = page_of(TestCard(R"({"print": {"hide": {"transfer": true, "sign2": 1}}})"));
  EXPECT_NE(page.find(R"(<div class="sf9-sec" data-part="transfer" data-hidden="1">CERTIFICATE OF TRANSFER</div><div class="sf9-transfer" data-part="transfer" data-hidden="1">)"),
            std::string::npos);
  EXPECT_NE(page.find(R"(<span class="sf9-fill" data-part="sign2" data-hidden="1"></span>)"), std::string::npos);
  EXPECT_EQ(count_of(page, "data-hidden"), 3u);
}

}  // namespace
}  // namespace sf9::card_render
