/*
 * Base64 encoding and two decoders built on constant lookup tables. Each table maps a byte to its
 * 6-bit digit value, or to kNone for any other byte. make_table builds one table per alphabet,
 * plus a merged one for the lenient decoder. The encoder packs three bytes into 24 bits and writes
 * four digits, padding the tail with "=". The strict decoder refuses text the encoder could not
 * have written, while the lenient one skips unknown bytes and stops at complete padding.
 */
#include "base/crypto/base64.h"

#include <array>
#include <cstdint>

namespace sf9::base {
namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrlSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// 0xFF lies above every 6-bit value, so it cannot clash with a digit.
constexpr std::uint8_t kNone = 0xFF;

using Table = std::array<std::uint8_t, 256>;

// The second alphabet is written over the first. Both give the same values to their 62 shared
// letters and digits, so the merged table reads "+" and "-" as 62, "/" and "_" as 63.
constexpr Table make_table(const char* alphabet, const char* also = nullptr) {
  Table t{};
  for (auto& v : t) v = kNone;
  for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  if (also != nullptr)
    for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(also[i])] = i;
  return t;
}

constexpr Table kStandardTable = make_table(kStandard);
constexpr Table kUrlSafeTable = make_table(kUrlSafe);
constexpr Table kEitherTable = make_table(kStandard, kUrlSafe);

}  // namespace

std::string base64_encode(std::string_view bytes, Base64Alphabet alphabet) {
  const char* digits = alphabet == Base64Alphabet::UrlSafe ? kUrlSafe : kStandard;
  std::string out;
  // Four characters per started three-byte group: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // The three bytes form 24 bits, read off as four 6-bit digits from the top.
    const std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += digits[v >> 6 & 63];
    out += digits[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One leftover byte gives two digits, the second ending in four zero bits, then "==": "f" (0x66)
  // becomes "Zg==".
  if (rest == 1) {
    const std::uint32_t v = at(i) << 16;
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += "==";
  } else if (rest == 2) {
    const std::uint32_t v = at(i) << 16 | at(i + 1) << 8;
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += digits[v >> 6 & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view text, Base64Alphabet alphabet) {
  const Table& table = alphabet == Base64Alphabet::UrlSafe ? kUrlSafeTable : kStandardTable;
  // A length that is not a multiple of four is refused before any digit is read.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t pads = 0;
  while (pads < 2 && pads < text.size() && text[text.size() - 1 - pads] == '=') ++pads;
  const std::size_t data = text.size() - pads;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  for (std::size_t i = 0; i < data; ++i) {
    const std::uint8_t v = table[static_cast<unsigned char>(text[i])];
    if (v == kNone) return std::nullopt;
    // acc gathers 6 bits per digit; after a group's fourth digit it holds 24 bits, written as
    // three bytes, and then starts over.
    acc = acc << 6 | v;
    if (i % 4 == 3) {
      out += static_cast<char>(acc >> 16 & 0xFF);
      out += static_cast<char>(acc >> 8 & 0xFF);
      out += static_cast<char>(acc & 0xFF);
      acc = 0;
    }
  }
  // The last group: two characters carry one byte, three carry two; the bits
  // beyond them must be zero, so that each byte string has one spelling.
  if (data % 4 == 2) {
    // Two digits carry 12 bits and the byte is the top 8. The low 4 must be zero, so "Zg==" gives
    // "f" while "Zh==" is refused.
    if ((acc & 0x0F) != 0) return std::nullopt;
    out += static_cast<char>(acc >> 4 & 0xFF);
  } else if (data % 4 == 3) {
    // Three digits carry 18 bits: the top 16 make two bytes and the low 2 must be zero.
    if ((acc & 0x03) != 0) return std::nullopt;
    out += static_cast<char>(acc >> 10 & 0xFF);
    out += static_cast<char>(acc >> 2 & 0xFF);
  } else if (data % 4 == 1) {
    return std::nullopt;
  }
  return out;
}

// quad_pos is the place in the current group and left holds the bits still waiting for the next
// digit. Every digit after a group's first completes one byte at once, so output grows as the
// input is read.
std::optional<std::string> base64_decode_lenient(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  int quad_pos = 0;
  int pads = 0;
  std::uint8_t left = 0;
  for (const char ch : text) {
    if (ch == '=') {
      // Padding counts only after two data characters of a group; once the
      // group is complete the rest of the input is not read at all.
      if (quad_pos >= 2 && quad_pos + ++pads >= 4) return out;
      continue;
    }
    const std::uint8_t v = kEitherTable[static_cast<unsigned char>(ch)];
    if (v == kNone) continue;
    // A data character resets the count, so "=" signs split by data, as in "Z=g=", never complete
    // a padding.
    pads = 0;
    switch (quad_pos) {
      case 0:
        quad_pos = 1;
        left = v;
        break;
      case 1:
        quad_pos = 2;
        out += static_cast<char>(left << 2 | v >> 4);
        left = v & 0x0F;
        break;
      case 2:
        quad_pos = 3;
        out += static_cast<char>(left << 4 | v >> 2);
        left = v & 0x03;
        break;
      default:
        quad_pos = 0;
        out += static_cast<char>(left << 6 | v);
        left = 0;
        break;
    }
  }
  // Data that stops inside a group without complete padding is refused; the leftover bits of a
  // completed group are dropped unchecked.
  if (quad_pos != 0) return std::nullopt;
  return out;
}

}  // namespace sf9::base
