/*
 * Appends the first page of a report card as HTML to the caller's string. The order is the page
 * opener, the masthead with seals and organisation lines, the title and school year, the learner's
 * identity fill-ins, the letter, then the grades and descriptor sections. A PageOneForm supplies
 * what differs between forms: prefixes, title, letter paragraphs, an optional block after the
 * letter, and which Card member writes the grades table. Everything else is read from the Card's
 * JSON.
 */
#include "card_render/page_one.h"

#include "card_render/markup.h"

namespace sf9::card_render {
namespace {

void masthead(const Card& card, std::string& out, const PageOneForm& form) {
  const JsonValue& school = card.school;
  const JsonValue& pos = _dict(_get(school, "logo_pos"));
  out += "<div class=\"sf9-head\"";
  // card.at adds the part's attributes to the still-open tag, so the closing '>' must come after
  // it.
  card.at(out, "masthead");
  out += '>';
  // Seals come before the text lines: the DepEd seal goes on the left and the school's on the
  // right, each with its own entry from logo_pos.
  seal(out, _get(school, "logo_deped"), "l", _get(pos, "deped"));
  seal(out, _get(school, "logo_school"), "r", _get(pos, "school"));
  out += "<div class=\"sf9-rep\"";
  card.at(out, "rep");
  out += '>';
  rich_line(out, "school.rep_line", _get(school, "rep_line"), "Republic of the Philippines");
  out += "</div><div class=\"sf9-deped\"";
  card.at(out, "deped");
  out += '>';
  rich_line(out, "school.deped_line", _get(school, "deped_line"), "Department of Education");
  out += "</div><div";
  card.at(out, "org");
  out += '>';
  // Only division and district take a form prefix, and only the address line adds the sf9-address
  // class.
  org_line(out, _get(school, "region"), "", "", "school.region");
  org_line(out, _get(school, "division"), form.division_prefix, "", "school.division");
  org_line(out, _get(school, "district"), form.district_prefix, "", "school.district");
  org_line(out, _get(school, "name"), "", "", "school.name");
  org_line(out, _get(school, "address"), "", "sf9-address", "school.address");
  out += "</div></div>";
}

void identity(const Card& card, std::string& out) {
  const JsonValue& learner = card.learner;
  const JsonValue& school_class = card.school_class;
  out += "<div class=\"sf9-ids\"";
  card.at(out, "ids");
  out += "><div class=\"sf9-idline\"><span>Name:</span>";
  field(out, "learner.name", _get(learner, "name"), "w-name");
  out += "<span>Age:</span>";
  field(out, "learner.age", _get(learner, "age"), "w-small");
  out += "<span>Sex:</span>";
  field(out, "learner.sex", _get(learner, "sex"), "w-small");
  out += "</div><div class=\"sf9-idline\"><span>LRN:</span>";
  field(out, "learner.lrn", _get(learner, "lrn"), "w-name");
  out += "<span>Grade:</span>";
  field(out, "class.grade", _get(school_class, "grade"), "w-small");
  out += "<span>Section:</span>";
  field(out, "class.section", _get(school_class, "section"), "w-mid");
  out += "</div><div class=\"sf9-idline\"><span>Track (SHS only):</span>";
  field(out, "learner.track", _get(learner, "track"));
  out += "</div></div>";
}

void heading(const Card& card, std::string& out, std::string_view part, std::string_view text) {
  out += "<div class=\"sf9-sec\"";
  card.at(out, part);
  out += '>';
  out += text;
  out += "</div>";
}

}  // namespace

void write_page_one(const Card& card, std::string& out, const PageOneForm& form) {
  card.page(out, "one");
  masthead(card, out, form);
  out += "<div class=\"sf9-title\"";
  card.at(out, "title");
  out += '>';
  out += form.title;
  out += "</div><div class=\"sf9-sy\"";
  // The school year line reuses the "title" part, so hiding the title hides both lines.
  card.at(out, "title");
  out += ">School Year ";
  // Only the school year is escaped here; form.title and the letter paragraphs are appended
  // exactly as the form holds them.
  append_esc(out, _get(card.school_class, "school_year"));
  out += "</div>";
  identity(card, out);
  out += "<div class=\"sf9-letter\"";
  card.at(out, "letter");
  out += "><p class=\"no-indent\">Dear Parents,</p>";
  for (std::string_view paragraph : form.letter) {
    out += "<p>";
    out += paragraph;
    out += "</p>";
  }
  out += "</div>";
  // A null after_letter writes nothing between the letter and the grades heading.
  if (form.after_letter) form.after_letter(card, out);
  heading(card, out, "gradesSec", "LEARNING PROGRESS AND ACHIEVEMENT");
  (card.*form.grades_table)(out);
  heading(card, out, "desc", "PERFORMANCE DESCRIPTORS");
  card.descriptor_table(out);
  // Closes the section that card.page opened.
  out += "</section>";
}

}  // namespace sf9::card_render
