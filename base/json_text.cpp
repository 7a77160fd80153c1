#include "base/json_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/json_scan.h"
#include "base/utf8.h"

namespace sf9::base {
namespace {

using Json = nlohmann::ordered_json;

Json::error_handler_t handler(BadUtf8 bad) {
  return bad == BadUtf8::Throw ? Json::error_handler_t::strict : Json::error_handler_t::replace;
}

// The letter of a two-byte escape ("\n"), or 0 for "\u00XX".
constexpr std::array<char, 0x20> kControlLetters = [] {
  std::array<char, 0x20> letters{};
  letters['\b'] = 'b';
  letters['\t'] = 't';
  letters['\n'] = 'n';
  letters['\f'] = 'f';
  letters['\r'] = 'r';
  return letters;
}();

std::size_t control_growth(unsigned char c) { return kControlLetters[c] != 0 ? 1 : 5; }

std::size_t mark_index(std::uint64_t marks) { return static_cast<std::size_t>(std::countr_zero(marks)) / 8; }

// How much longer s grows by its escapes, or nothing when it is not UTF-8.
// Eight bytes at a time: a printable page holds a quote every dozen bytes.
std::optional<std::size_t> escaped_growth(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t growth = 0;
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      const std::uint64_t w = json_scan::word_at(p + i);
      if ((w & json_scan::kHighs) == 0) {
        growth += json_scan::mark_count(json_scan::quote_bytes(w));
        for (std::uint64_t marks = json_scan::control_bytes(w); marks != 0; marks &= marks - 1)
          growth += control_growth(p[i + mark_index(marks)]);
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c >= 0x80) {
      const std::size_t len = utf8_sequence_length(s, i);
      if (len == 0) return std::nullopt;
      i += len;
      continue;
    }
    if (c == '"' || c == '\\') growth += 1;
    else if (c < 0x20) growth += control_growth(c);
    ++i;
  }
  return growth;
}

char* write_escape(char* d, unsigned char c) {
  static constexpr char hex[] = "0123456789abcdef";
  d[0] = '\\';
  if (c == '"' || c == '\\') {
    d[1] = static_cast<char>(c);
    return d + 2;
  }
  if (const char letter = kControlLetters[c]; letter != 0) {
    d[1] = letter;
    return d + 2;
  }
  const char unit[] = {'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
  std::memcpy(d + 1, unit, sizeof unit);
  return d + 1 + sizeof unit;
}

// Measured first, then written in place, eight bytes at a time: a word's
// bytes go out whole and each escape is written over the tail after it
// (the tail is written again from the next byte on).
void write_string(std::string& out, const std::string& s, BadUtf8 bad) {
  const std::optional<std::size_t> growth = escaped_growth(s);
  if (!growth) {
    // Not UTF-8: dump() itself says what becomes of it.
    out += Json(s).dump(-1, ' ', false, handler(bad));
    return;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  const std::size_t at = out.size();
  const std::size_t length = n + *growth + 2;
  out.resize(at + length + 8);  // room for the last word's whole store
  char* d = out.data() + at;
  *d++ = '"';
  std::size_t i = 0;
  if (*growth != 0) {
    // Bytes of multi-byte characters are never escaped: only the marks count.
    for (; i + 8 <= n; i += 8) {
      const std::uint64_t w = json_scan::word_at(p + i);
      std::memcpy(d, &w, 8);
      std::uint64_t marks = json_scan::quote_bytes(w) | json_scan::control_bytes(w);
      if (marks == 0) {
        d += 8;
        continue;
      }
      std::size_t kept = 0;  // bytes of w already out
      for (; marks != 0; marks &= marks - 1) {
        const std::size_t k = mark_index(marks);
        d = write_escape(d + (k - kept), p[i + k]);
        kept = k + 1;
        if (kept < 8) {
          const std::uint64_t tail = w >> (8 * kept);
          std::memcpy(d, &tail, 8);
        }
      }
      d += 8 - kept;
    }
    for (; i < n; ++i) {
      const unsigned char c = p[i];
      if (c < 0x20 || c == '"' || c == '\\') d = write_escape(d, c);
      else *d++ = static_cast<char>(c);
    }
  }
  std::memcpy(d, p + i, n - i);
  d += n - i;
  *d = '"';
  out.resize(at + length);
}

template <typename Int>
void write_integer(std::string& out, Int v) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

void write_value(std::string& out, const Json& v, BadUtf8 bad) {
  switch (v.type()) {
    case Json::value_t::string: write_string(out, v.get_ref<const Json::string_t&>(), bad); return;
    case Json::value_t::object: {
      const auto& members = v.get_ref<const Json::object_t&>();
      out += '{';
      bool first = true;
      for (const auto& [key, item] : members) {
        if (!first) out += ',';
        first = false;
        write_string(out, key, bad);
        out += ':';
        write_value(out, item, bad);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : v.get_ref<const Json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        write_value(out, item, bad);
      }
      out += ']';
      return;
    }
    case Json::value_t::number_integer: write_integer(out, v.get<Json::number_integer_t>()); return;
    case Json::value_t::number_unsigned: write_integer(out, v.get<Json::number_unsigned_t>()); return;
    default: out += v.dump(-1, ' ', false, handler(bad)); return;  // null, booleans, floats
  }
}

}  // namespace

std::string json_text(const Json& value, BadUtf8 bad) {
  std::string out;
  write_value(out, value, bad);
  return out;
}

}  // namespace sf9::base
