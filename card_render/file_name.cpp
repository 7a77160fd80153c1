#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "base/pytext.h"
#include "base/utf8.h"
#include "card_render/card_render.h"
#include "card_render/values.h"

namespace sf9::card_render {
namespace {

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

// Everything but letters, characters with a numeric value (digits, "½",
// "Ⅻ"), the space, "-" and "_": what a file name on any system can hold.
const pcre2_code* unwanted_characters() {
  static const std::unique_ptr<pcre2_code, CodeFree> code = [] {
    int error = 0;
    PCRE2_SIZE offset = 0;
    const char pattern[] = R"([^\p{L}\p{N} _-]+)";
    return std::unique_ptr<pcre2_code, CodeFree>(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_UCP,
                      &error, &offset, nullptr));
  }();
  return code.get();
}

std::string drop_unwanted(const std::string& text) {
  // Decoding and encoding again turns stray bytes into U+FFFD, which is then
  // dropped like any other symbol.
  const std::string valid = base::encode_utf8(base::decode_utf8(text));
  std::string out(valid.size() + 1, '\0');
  PCRE2_SIZE out_len = out.size();
  const int rc = pcre2_substitute(unwanted_characters(), reinterpret_cast<PCRE2_SPTR>(valid.data()), valid.size(),
                                  0, PCRE2_SUBSTITUTE_GLOBAL, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(""),
                                  0, reinterpret_cast<PCRE2_UCHAR*>(out.data()), &out_len);
  if (rc < 0) return std::string();  // cannot happen: the result is never longer than the input
  out.resize(out_len);
  return out;
}

}  // namespace

std::string file_name_for(const base::JsonValue& payload) {
  const JsonValue& cls = _dict(_get(_dict(_get(_dict(payload), "section")), "class"));
  const std::string grade = base::py_strip(_js_str(_get(cls, "grade")));
  const std::string section = base::py_strip(_js_str(_get(cls, "section")));
  const std::string year = base::py_strip(_js_str(_get(cls, "school_year")));
  std::string joined = "SF9";
  for (const std::string& part : {grade.empty() ? grade : "Grade " + grade, section, year}) {
    if (part.empty()) continue;
    joined += ' ';
    joined += part;
  }
  // Cleaned after joining, so a part made only of dropped characters leaves
  // its two spaces behind, and spaces are never collapsed.
  return base::py_strip(drop_unwanted(joined));
}

}  // namespace sf9::card_render
