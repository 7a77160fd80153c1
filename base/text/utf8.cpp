/*
 * Builds utf8.h's checks, decoders and counters on scan::decode_at, so every reader here agrees on
 * which bytes are valid. An invalid byte always advances the reader by one. It reads as U+FFFD
 * when decoding and as one character when counting or shortening. Encoding goes the other way
 * through append_utf8.
 */
#include "base/text/utf8.h"

#include "base/text/text_scan.h"

namespace sf9::base {
namespace {

// The byte length of the first `count` characters of `text`, an invalid
// byte counting as one.
std::size_t prefix_bytes(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  // Stops early when the text runs out, so a count past the end gives the whole length.
  for (std::size_t n = 0; n < count && at < text.size(); ++n) at += scan::decode_at(text, at).len;
  return at;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view bytes, std::size_t i) {
  const scan::CodePoint c = scan::decode_at(bytes, i);
  return c.cp == scan::INVALID_CODE_POINT ? 0 : c.len;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const scan::CodePoint c = scan::decode_at(bytes, i);
    if (c.cp == scan::INVALID_CODE_POINT) return false;
    i += c.len;
  }
  return true;
}

std::u32string decode_utf8(std::string_view bytes) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count bounds the result's size.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const scan::CodePoint c = scan::decode_at(bytes, i);
    out.push_back(c.cp == scan::INVALID_CODE_POINT ? 0xFFFD : c.cp);
    i += c.len;
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  // The sequence length follows the range: below 0x80 one byte, below 0x800 two, below 0x10000
  // three, otherwise four. Each continuation byte carries six bits.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size(); ++n) at += scan::decode_at(text, at).len;
  return n;
}

std::string shortened_to(std::string_view text, std::size_t most) {
  const std::size_t kept = prefix_bytes(text, most);
  // Nothing was cut, so no ellipsis is added. Otherwise "abcd" with most 3 keeps three bytes and
  // adds U+2026, giving "abc…".
  if (kept >= text.size()) return std::string(text);
  return std::string(text.substr(0, kept)) + "\u2026";
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) append_utf8(out, cp);
  return out;
}

}  // namespace sf9::base
