#include <string>
#include <string_view>

#include "base/html/html_entities.h"
#include "base/text/number_scan.h"
#include "base/text/utf8.h"

namespace sf9::base::html {
namespace {

// A named reference runs over at most this many characters before its ";".
constexpr std::size_t kMaxName = 32;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool in_name(char32_t cp) {
  switch (cp) {
    case '\t': case '\n': case '\f': case ' ': case '<': case '&': case '#': case ';':
      return false;
    default:
      return true;
  }
}

int digit_value(char32_t cp, bool hex) {
  if (cp >= 0x80) return -1;
  const int d = hex_digit_value(static_cast<char>(cp));
  return hex || d < 10 ? d : -1;
}

// Decodes "&#..." starting at cps[i] == '&'; answers the index after the
// reference, or i when there is none (the "&" then stays literal).
std::size_t numeric_at(const std::u32string& cps, std::size_t i, std::string& out) {
  std::size_t k = i + 2;
  const bool hex = k < cps.size() && (cps[k] == 'x' || cps[k] == 'X');
  if (hex) ++k;
  const std::size_t first_digit = k;
  char32_t number = 0;
  bool too_big = false;
  for (; k < cps.size(); ++k) {
    const int d = digit_value(cps[k], hex);
    if (d < 0) break;
    if (!too_big) {
      number = number * (hex ? 16 : 10) + static_cast<char32_t>(d);
      too_big = number > kMaxCodePoint;
    }
  }
  if (k == first_digit) return i;
  if (k < cps.size() && cps[k] == ';') ++k;
  append_html_numeric_ref(out, too_big ? kMaxCodePoint + 1 : number);
  return k;
}

// Decodes "&name" starting at cps[i] == '&'; answers the index after what it
// consumed, or i when no name follows.
std::size_t named_at(const std::u32string& cps, std::size_t i, std::string& out) {
  std::size_t k = i + 1;
  while (k < cps.size() && k - (i + 1) < kMaxName && in_name(cps[k])) ++k;
  if (k == i + 1) return i;
  if (k < cps.size() && cps[k] == ';') ++k;
  const std::u32string_view name(cps.data() + i + 1, k - (i + 1));
  if (const auto value = find_html_entity(encode_utf8(name))) {
    out += *value;
    return k;
  }
  // The longest known prefix wins; what follows it stays as text.
  for (std::size_t len = name.size() - 1; len >= 2; --len) {
    if (const auto value = find_html_entity(encode_utf8(name.substr(0, len)))) {
      out += *value;
      out += encode_utf8(name.substr(len));
      return k;
    }
  }
  out += '&';
  out += encode_utf8(name);
  return k;
}

}  // namespace

void append_html_numeric_ref(std::string& out, char32_t number) {
  if (const auto replacement = html_charref_replacement(number)) {
    append_utf8(out, *replacement);
    return;
  }
  if (number > kMaxCodePoint || (number >= 0xD800 && number <= 0xDFFF)) {
    append_utf8(out, 0xFFFD);
    return;
  }
  if (is_html_invalid_codepoint(number)) return;
  append_utf8(out, number);
}

std::string html_unescape(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  const std::u32string cps = decode_utf8(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < cps.size();) {
    if (cps[i] != '&') {
      append_utf8(out, cps[i++]);
      continue;
    }
    const bool numeric = i + 1 < cps.size() && cps[i + 1] == '#';
    const std::size_t next = numeric ? numeric_at(cps, i, out) : named_at(cps, i, out);
    if (next == i) {
      out += '&';
      ++i;
      continue;
    }
    i = next;
  }
  return out;
}

}  // namespace sf9::base::html
