#include "register_import/py_upper.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"
#include "register_import/register_parts.h"
#include "register_import/text_util.h"

namespace sf9::register_import {

std::string _collapse_space(std::string_view text) {
  std::u32string out;
  bool in_space = false;
  for (const char32_t cp : base::decode_utf8(text)) {
    if (base::is_py_space(cp)) {
      in_space = true;
      continue;
    }
    if (in_space && !out.empty()) out.push_back(U' ');
    in_space = false;
    out.push_back(cp);
  }
  return base::encode_utf8(out);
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
