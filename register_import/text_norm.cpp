#include "register_import/py_upper.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"
#include "register_import/register_parts.h"
#include "register_import/text_util.h"

namespace sf9::register_import {

std::string _collapse_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_space = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    char32_t cp;
    const bool valid = _next_char(text, at, cp);
    if (base::is_py_space(cp)) {
      in_space = true;
      continue;
    }
    if (in_space && !out.empty()) out.push_back(' ');
    in_space = false;
    if (valid) {
      out.append(text.substr(start, at - start));
    } else {
      base::append_utf8(out, cp);
    }
  }
  return out;
}

std::string _flat(std::string_view text) { return py_upper(_collapse_space(text)); }

std::string _letters_only(std::string_view text) {
  std::string out;
  for (const char c : py_upper(text)) {
    if (c >= 'A' && c <= 'Z') out += c;
  }
  return out;
}

}  // namespace sf9::register_import
