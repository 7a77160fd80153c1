// The export's entry points: the whole workbook from a print payload, and the
// suggested file name.
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/section_bounds.h"
#include "base/system/c_face.h"
#include "base/text/py_char_classes.h"
#include "base/text/utf8.h"
#include "grade_workbook/frame.h"
#include "grade_workbook/grade_workbook.h"
#include "grade_workbook/package.h"
#include "grade_workbook/shapes.h"
#include "grade_workbook/sheets.h"

namespace sf9::grade_workbook {
namespace {

// A section that names no periods gets three terms.
constexpr std::size_t DEFAULT_PERIODS = 3;

// As the tests show, [] or 0 gets three periods, while a text counts its characters ("abcd" is
// four) and a map counts its entries.
std::size_t period_count(const JsonValue& section) {
  const JsonValue& periods = _g(section, "periods", empty_list());
  if (!is_set(periods)) return DEFAULT_PERIODS;
  return length_of(periods, "the section's \"periods\"");
}

// The entries a value holds when read as a list (a number holds none here:
// the sheets name it where they read it).
std::size_t count_of(const JsonValue& v) {
  return v.is_array() || v.is_string() || v.is_object() ? length_of(v, "") : 0;
}

// The payload's lists as the sheets read them, held to what a section can
// hold before any sheet is made. Every entry counts, maps or not.
void check_bounds(const JsonValue& section, const JsonValue& learners) {
  // Learners are checked first, then periods, then each learner's areas, and only the first excess
  // is reported, e.g. "the section has 1,001 learners, and a section holds at most 1,000."
  std::string beyond = base::beyond_section(count_of(learners), base::MOST_LEARNERS, "learners");
  if (beyond.empty()) beyond = base::beyond_section(period_count(section), base::MOST_PERIODS, "grading periods");
  // Only a list of learners has rows to count; a text or map of learners is bounded by its size
  // alone.
  if (beyond.empty() && learners.is_array()) {
    for (const JsonValue& l : learners.as_array()) {
      beyond = base::beyond_section(count_of(_g(l, "rows", empty_list())), base::MOST_AREAS, "learning areas");
      if (!beyond.empty()) break;
    }
  }
  if (!beyond.empty()) throw ExportError("The grades cannot be exported: " + beyond + ".");
}

}  // namespace

ExportError::~ExportError() = default;

std::string build(std::string_view kind, const base::JsonValue& payload) {
  if (kind != "grades") throw ExportError("Cannot export '" + std::string(kind) + "'.");
  const JsonValue& section = _g(payload, "section", empty_map());
  // Bounds are checked on the raw list, before non-map entries are dropped, so 10,000 zeros are
  // refused too.
  check_bounds(section, _g(payload, "learners", empty_list()));
  // Learner numbers count maps only: other entries are dropped first.
  std::vector<JsonValue> learners;
  for (auto& entry : entries_of(_g(payload, "learners", empty_list()), "the payload's \"learners\""))
    if (entry.is_object()) learners.push_back(std::move(entry));

  Styles styles;
  const std::size_t periods = period_count(section);
  // Exactly four periods are quarters; any other count is terms.
  const std::string word = periods == 4 ? "Quarter" : "Term";
  std::vector<Sheet> sheets;
  // One sheet per period, then Final and Attendance.
  sheets.reserve(periods + 2);
  for (std::size_t t = 0; t < periods; ++t)
    sheets.push_back(_term_sheet(static_cast<int>(t), section, learners, styles, word + " " + std::to_string(t + 1)));
  sheets.push_back(_final_sheet(section, learners, styles));
  sheets.push_back(_attendance_sheet(section, learners, styles));
  // Every sheet builder shares one Styles, and _book receives it together with all the sheets,
  // after the last one is built.
  return _book(sheets, styles);
}

std::string export_name(std::string_view, const base::JsonValue& payload) {
  const JsonValue& klass = _g(_g(payload, "section", empty_map()), "class", empty_map());
  std::string stem;
  const std::string grade = trimmed_text(_g(klass, "grade"));
  // Empty parts are skipped, so no doubled spaces appear between them; a grade "7" with no section
  // or year gives "SF9 Grade 7".
  for (const std::string& part : {std::string("SF9"), grade.empty() ? std::string() : "Grade " + grade,
                                  trimmed_text(_g(klass, "section")), trimmed_text(_g(klass, "school_year"))}) {
    if (part.empty()) continue;
    if (!stem.empty()) stem += ' ';
    stem += part;
  }
  std::u32string kept;
  // Only letters, digits, space, hyphen and underscore are kept, under Python's alnum rules, so a
  // section "St. Jude" becomes "St Jude".
  for (char32_t cp : base::decode_utf8(stem))
    if (base::is_py_alnum(cp) || cp == ' ' || cp == '-' || cp == '_') kept += cp;
  // Trimming after the filter removes spaces that dropped characters leave behind: a section "#"
  // makes "SF9 Grade 7 " and then "SF9 Grade 7".
  const std::size_t begin = kept.find_first_not_of(U' ');
  const std::size_t end = kept.find_last_not_of(U' ');
  const std::u32string trimmed = begin == std::u32string::npos ? U"" : kept.substr(begin, end - begin + 1);
  return base::encode_utf8(trimmed) + " - Grades";
}

}  // namespace sf9::grade_workbook

namespace {

template <typename Fn>
int call(const char* kind, const char* payload_json, std::size_t payload_len, char** out, std::size_t* out_len,
         Fn fn) {
  // As the C-face test shows, success returns 0 with the result's bytes in out and out_len, and a
  // thrown error returns 1 with its text.
  return sf9::base::face_call<std::nullptr_t>(out, out_len, [&] {
    // A null payload is read as empty text and a null kind as "", so both end in a thrown error
    // instead of a null dereference.
    auto payload =
        sf9::base::parse_json(std::string_view(payload_json ? payload_json : "", payload_json ? payload_len : 0));
    if (!payload) throw std::invalid_argument(payload.error());
    return fn(kind ? kind : "", payload.value());
  });
}

}  // namespace

extern "C" {

int sf9_grade_workbook_face_version(void) { return SF9_FACE_VERSION; }

int sf9_grade_workbook_build(const char* kind, const char* payload_json, std::size_t payload_len, char** out,
                             std::size_t* out_len) {
  return call(kind, payload_json, payload_len, out, out_len, sf9::grade_workbook::build);
}

int sf9_grade_workbook_export_name(const char* kind, const char* payload_json, std::size_t payload_len, char** out,
                                   std::size_t* out_len) {
  return call(kind, payload_json, payload_len, out, out_len, sf9::grade_workbook::export_name);
}

// Each out buffer from the calls above is handed back here, and it is released with std::free.
void sf9_grade_workbook_free(char* p) { std::free(p); }

}
