#include "base/text/py_regex.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"
#include "card_render/card_render.h"
#include "card_render/values.h"

namespace sf9::card_render {
namespace {

std::string drop_unwanted(const std::string& text) {
  // Everything but letters, characters with a numeric value (digits, "½",
  // "Ⅻ"), the space, "-" and "_": what a file name on any system can hold.
  static const base::Regex unwanted(R"([^\p{L}\p{N} _-]+)");
  // Decoding and encoding again turns stray bytes into U+FFFD, which is then
  // dropped like any other symbol.
  return unwanted.replace_all(base::encode_utf8(base::decode_utf8(text)), "");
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
