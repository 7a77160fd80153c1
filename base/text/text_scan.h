#pragma once
// Small scanners over UTF-8 text that do not allocate: one code point at a
// time, and Python's notion of white space (str.isspace(), which is also what
// its regular expressions call \s). A byte that does not start a valid
// sequence reads as one character of its own that is neither space nor letter.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/text/pytext.h"

namespace sf9::base::scan {

inline constexpr char32_t INVALID_CODE_POINT = 0xFFFFFFFF;

struct CodePoint {
  char32_t cp;
  std::size_t len;
};

// The code point at s[i] and its length. This is the one place that decides
// what valid UTF-8 is: utf8.h's checks and decoders ask here too, so that no
// text one reader takes is refused by another.
inline CodePoint decode_at(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t len;
  char32_t cp, least;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, least = 0x80, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, least = 0x800, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, least = 0x10000, cp = b0 & 0x07;
  } else {
    return {INVALID_CODE_POINT, 1};
  }
  if (i + len > s.size()) return {INVALID_CODE_POINT, 1};
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {INVALID_CODE_POINT, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {INVALID_CODE_POINT, 1};
  return {cp, len};
}

// Start of the code point that ends at `end` (exclusive).
inline std::size_t start_before(std::string_view s, std::size_t end) {
  std::size_t i = end - 1;
  for (std::size_t back = 0; back < 3 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++back) --i;
  return decode_at(s, i).len == end - i ? i : end - 1;
}

// Length of the white-space character at i, or 0.
inline std::size_t space_at(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return is_py_ascii_space(b) ? 1 : 0;
  const CodePoint c = decode_at(s, i);
  return c.cp != INVALID_CODE_POINT && is_py_space(c.cp) ? c.len : 0;
}

inline std::size_t skip_spaces(std::string_view s, std::size_t i) {
  for (std::size_t len; (len = space_at(s, i)) != 0;) i += len;
  return i;
}

// Python's str.strip(): white space off both ends.
inline std::string_view trim(std::string_view s) {
  std::size_t begin = skip_spaces(s, 0), end = s.size();
  while (end > begin) {
    const std::size_t start = start_before(s, end);
    if (space_at(s, start) != end - start) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

inline bool is_ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Python's str.lower(); ASCII text is lowered in place of a full decode.
inline void assign_lower(std::string& out, std::string_view s) {
  if (!is_ascii(s)) {
    out = py_lower(s);
    return;
  }
  out.assign(s);
  for (char& c : out) c = ascii_lower(c);
}

}  // namespace sf9::base::scan
