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
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      // Python's ASCII white space: space, tab to carriage return, and the
      // four separators 0x1C to 0x1F.
      if (byte == ' ' || (byte >= 0x09 && byte <= 0x0D) || (byte >= 0x1C && byte <= 0x1F)) {
        in_space = true;
      } else {
        if (in_space && !out.empty()) out.push_back(' ');
        in_space = false;
        out.push_back(static_cast<char>(byte));
      }
      ++at;
      continue;
    }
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
  const auto keep = [&out](char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c >= 'A' && c <= 'Z') out += c;
  };
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      keep(text[at++]);
      continue;
    }
    // Some other characters upper-case to A to Z ("ß" to "SS", "ı" to "I").
    const std::size_t start = at;
    char32_t cp;
    _next_char(text, at, cp);
    for (const char c : py_upper(text.substr(start, at - start))) keep(c);
  }
  return out;
}

}  // namespace sf9::register_import
