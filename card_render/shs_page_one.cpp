// Page one of the three senior-high forms.
#include "card_render/blank.h"
#include "card_render/page_one.h"

namespace sf9::card_render {
namespace {

void head_name(std::string& out, const JsonValue& name, std::string_view caption) {
  out += "<div><div class=\"sf9-headname\">";
  append_unless_blank(out, name);
  out += "</div><div class=\"line\">";
  out += caption;
  out += "</div></div>";
}

// The school head and the adviser, the same on every card of the section and
// not editable on the card.
void heads(const Card& card, std::string& out) {
  out += "<div class=\"sf9-heads\"";
  card.at(out, "heads");
  out += '>';
  head_name(out, _get(card.school, "school_head"), "School Head");
  head_name(out, _get(card.school, "adviser"), "Adviser");
  out += "</div>";
}

}  // namespace

const PageOneForm SHS_PAGE_ONE = {
    .division_prefix = "SCHOOLS DIVISION OF ",
    .district_prefix = "",
    .title = "LEARNER'S PERFORMANCE REPORT",
    .letter = {"This Performance Report presents your child's progress and achievement in the different "
               "learning areas.",
               "The school welcomes you to reach out should you wish to know more about your child's "
               "learning and performance."},
    .after_letter = &heads,
    .grades_table = &Card::shs_grades_table,
};

void Card::shs_page_one(std::string& out) const { write_page_one(*this, out, SHS_PAGE_ONE); }

}  // namespace sf9::card_render
