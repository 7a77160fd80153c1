/*
 * Normalizes text for matching. _collapse_space merges space runs into single ASCII spaces and
 * trims the ends, _flat upper-cases that, and _letters_only keeps only upper-cased letters A to Z.
 */
#include "base/text/text_scan.h"
#include "register_import/py_upper.h"
#include "register_import/register_parts.h"
#include "register_import/text_util.h"

namespace sf9::register_import {

std::string _collapse_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_space = false;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t space = base::scan::space_at(text, at)) {
      in_space = true;
      at += space;
      continue;
    }
    // A space is written only before later text and after some output, so "  a   b  " becomes "a
    // b".
    if (in_space && !out.empty()) out.push_back(' ');
    in_space = false;
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      out.push_back(text[at++]);
      continue;
    }
    const base::scan::CodePoint c = base::scan::decode_at(text, at);
    // Undecodable bytes become one U+FFFD each.
    if (c.cp == base::scan::INVALID_CODE_POINT) {
      out += "\uFFFD";
    } else {
      out.append(text.substr(at, c.len));
    }
    at += c.len;
  }
  return out;
}

std::string _flat(std::string_view text) { return py_upper(_collapse_space(text)); }

std::string _letters_only(std::string_view text) {
  std::string out;
  const auto keep = [&out](char c) {
    // Digits and punctuation are dropped, so "School ID: 301234" gives "SCHOOLID".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c >= 'A' && c <= 'Z') out += c;
  };
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      keep(text[at++]);
      continue;
    }
    // Some other characters upper-case to A to Z ("ß" to "SS", "ı" to "I").
    const std::size_t length = base::scan::decode_at(text, at).len;
    for (const char c : py_upper(text.substr(at, length))) keep(c);
    at += length;
  }
  return out;
}

}  // namespace sf9::register_import
