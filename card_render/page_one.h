#pragma once
// Page one of every form shares its masthead, identity lines, letter and
// headings; the forms differ in a few texts, an extra block and the grades
// table, which each form's entry below names.
#include <string>
#include <string_view>

#include "card_render/card.h"

namespace sf9::card_render {

struct PageOneForm {
  std::string_view division_prefix;   // before the school's division
  std::string_view district_prefix;   // before the school's district
  std::string_view title;
  std::string_view letter[2];         // the letter's paragraphs after "Dear Parents,"
  // Written between the letter and the grades heading, or none.
  void (*after_letter)(const Card&, std::string&);
  void (Card::*grades_table)(std::string&) const;
};

extern const PageOneForm K10_PAGE_ONE;
extern const PageOneForm SHS_PAGE_ONE;

void write_page_one(const Card& card, std::string& out, const PageOneForm& form);

}  // namespace sf9::card_render
