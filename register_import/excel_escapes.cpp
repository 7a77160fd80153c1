/*
 * Turns Excel's "_xHHHH_" escapes in .xlsx text back into UTF-8 and copies all other bytes
 * unchanged. _decode_escapes jumps from one "_x" candidate to the next, and escape_at checks each
 * candidate and reads its code unit. A high surrogate asks escape_at for the escape right after it
 * to complete the pair.
 */
#include "register_import/excel_escapes.h"

#include <optional>

#include "base/text/utf8.h"

namespace sf9::register_import {
namespace {

constexpr std::size_t kEscapeLength = 7;  // "_xHHHH_"

std::optional<char16_t> escape_at(std::string_view text, std::size_t i) {
  if (text.size() - i < kEscapeLength || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return std::nullopt;
  char16_t unit = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const char c = text[k];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    // The four digits shift in from the left, so "_x0041_" gives 0x0041.
    unit = static_cast<char16_t>((unit << 4) | digit);
  }
  return unit;
}

bool is_high(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string _decode_escapes(std::string_view text) {
  std::size_t at = text.find("_x");
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  // Each escape turns into no more UTF-8 bytes than its own seven (or fourteen for a pair), so the
  // output never outgrows the input.
  out.reserve(text.size());
  while (at < text.size()) {
    const std::optional<char16_t> unit = escape_at(text, at);
    if (!unit) {
      // Everything up to the next candidate is plain text; escapes are ASCII,
      // so no UTF-8 sequence is ever cut.
      const std::size_t next = text.find("_x", at + 1);
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      out.append(text.substr(at, end - at));
      at = end;
      continue;
    }
    at += kEscapeLength;
    char32_t cp = *unit;
    if (is_high(*unit)) {
      const std::optional<char16_t> low = at < text.size() ? escape_at(text, at) : std::nullopt;
      if (low && is_low(*low)) {
        // For D83D then DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((static_cast<char32_t>(*unit) - 0xD800) << 10) + (*low - 0xDC00);
        at += kEscapeLength;
      } else {
        // The escape after a lone high half is not consumed here, so the next pass reads it on its
        // own.
        cp = 0xFFFD;
      }
    } else if (is_low(*unit)) {
      cp = 0xFFFD;
    }
    base::append_utf8(out, cp);
  }
  return out;
}

}  // namespace sf9::register_import
