// Page two, the same on every form: attendance, the teacher's comments per
// term, the parents' signatures, the certificate of transfer and the
// cancellation of eligibility.
#include "card_render/card.h"
#include "card_render/markup.h"
#include "card_render/rich_value.h"

namespace sf9::card_render {
namespace {

// Appends a section heading whose part attributes come from card.at, so print settings can hide or
// style the heading alone.
void section_heading(const Card& card, std::string& out, std::string_view part, std::string_view text) {
  out += "<div class=\"sf9-sec\"";
  card.at(out, part);
  out += '>';
  out += text;
  out += "</div>";
}

// Row keys name each comment row for row heights and fills in the "cmt" table style, while the
// part names are numbered from 1 to match the term labels.
constexpr std::string_view CMT_ROWS[] = {"r0", "r1", "r2"};
constexpr std::string_view CMT_PARTS[] = {"cmt1", "cmt2", "cmt3"};
constexpr std::string_view SIGN_PARTS[] = {"sign1", "sign2", "sign3"};

void comments(const Card& card, std::string& out) {
  const JsonValue& list = _get(card.learner, "comments");
  out += "<div class=\"sf9-cmt\">";
  for (std::int64_t i = 0; i < 3; ++i) {
    out += "<div class=\"sf9-cmt-row\"";
    // The empty part and a Cell give the row a data-cell such as "cmt:r1:0", and a row height from
    // the style turns into a height in mm.
    card.at(out, {}, Cell{"cmt", CMT_ROWS[i], 0}, card.row_height("cmt", CMT_ROWS[i]));
    out += "><b";
    card.at(out, "cmtLabels");
    out += ">Term ";
    // A single digit is written, which holds only because there are exactly three terms.
    out += static_cast<char>('1' + i);
    out += "</b><div class=\"sf9-cmt-text sf9-edit\"";
    card.at(out, CMT_PARTS[i]);
    out += " contenteditable=\"true\" data-rich=\"1\" data-bind=\"comment:";
    // The bind index is zero-based even though the label counts from 1, so "comment:0" belongs to
    // Term 1.
    out += static_cast<char>('0' + i);
    out += "\">";
    // Any falsy comment (null, false, 0, "") is an empty box, not "0".
    if (const JsonValue& comment = _at(list, i); _truthy(comment)) append_rich(out, comment);
    out += "</div></div>";
  }
  out += "</div>";
}

// Signature rows are blank lines with no binding; their labels use "signLabels", a part separate
// from the comment labels.
void signatures(const Card& card, std::string& out) {
  out += "<div class=\"sf9-sign\">";
  for (int k = 0; k < 3; ++k) {
    out += "<div class=\"sf9-signrow\"><b";
    card.at(out, "signLabels");
    out += ">Term ";
    out += static_cast<char>('1' + k);
    out += "</b><span class=\"sf9-fill\"";
    card.at(out, SIGN_PARTS[k]);
    out += "></span></div>";
  }
  out += "</div>";
}

}  // namespace

void Card::page_two(std::string& out) const {
  // When transfer is null or not an object, every transfer fill-in stays empty, as the tests show.
  const JsonValue& transfer = _dict(_get(learner, "transfer"));
  page(out, "two");
  section_heading(*this, out, "attSec", "ATTENDANCE RECORD");
  attendance_table(out);
  section_heading(*this, out, "cmtSec", "TEACHER'S COMMENTS/REMARKS");
  comments(*this, out);
  section_heading(*this, out, "signSec", "PARENTS / GUARDIAN'S SIGNATURE");
  signatures(*this, out);

  section_heading(*this, out, "transfer", "CERTIFICATE OF TRANSFER");
  out += "<div class=\"sf9-transfer\"";
  at(out, "transfer");
  out += "><p>This is to certify that the above-named learner has satisfactorily completed the "
         "requirements for the grade level indicated.</p><div class=\"sf9-idline\">"
         "<span>Admitted to Grade:</span>";
  field(out, "transfer.admitted_to", _get(transfer, "admitted_to"), "w-mid");
  out += "<span>Eligible for Admission to Grade:</span>";
  field(out, "transfer.eligible_to", _get(transfer, "eligible_to"), "w-mid");
  out += "</div><p>Approved:</p><div class=\"sf9-approve\"><div><div class=\"line\">School Head</div></div>"
         "<div><div class=\"line\">Adviser</div></div></div></div>";

  section_heading(*this, out, "cancel", "CANCELLATION OF ELIGIBILITY TO TRANSFER");
  out += "<div class=\"sf9-transfer\"";
  at(out, "cancel");
  out += "><div class=\"sf9-idline\"><span>Admitted in:</span>";
  field(out, "transfer.admitted_in", _get(transfer, "admitted_in"));
  out += "<span>Date:</span>";
  field(out, "transfer.date", _get(transfer, "date"), "w-mid");
  // The cancellation approval has an empty second cell where the transfer certificate has the
  // Adviser line.
  out += "</div><div class=\"sf9-approve\"><div><div class=\"line\">School Head</div></div><div></div></div></div>";
  // Closes the section that page opened.
  out += "</section>";
}

}  // namespace sf9::card_render
