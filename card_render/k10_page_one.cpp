// Page one of the K-10 card, the default form.
#include "card_render/page_one.h"

namespace sf9::card_render {

// The title's "LEARNERS'S" is the wording of the form as schools know it.
const PageOneForm K10_PAGE_ONE = {
    .division_prefix = "DIVISION OF ",
    .district_prefix = "DISTRICT OF ",
    .title = "LEARNERS'S PERFORMANCE REPORT",
    .letter = {"This Performance Report shows the ability and progress your child has made in the different "
               "learning areas as well as his/her core values.",
               "The school welcomes you should you desire to know more about your child's progress."},
    .after_letter = nullptr,
    .grades_table = &Card::k10_grades_table,
};

void Card::page_one(std::string& out) const { write_page_one(*this, out, K10_PAGE_ONE); }

}  // namespace sf9::card_render
