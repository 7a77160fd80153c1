#include "base/json_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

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

std::size_t mark_index(std::uint64_t marks) { return static_cast<std::size_t>(std::countr_zero(marks)) / 8; }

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

// Written in place eight bytes at a time (a printable page holds a quote
// every dozen bytes): a word's bytes go out whole and each escape is written
// over the tail after it, which is then written again from the next byte on.
void write_string(std::string& out, const std::string& s, BadUtf8 bad) {
  constexpr std::size_t kSlack = 64;  // one word's worst: eight "\u00XX" and a tail
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  const std::size_t at = out.size();
  out.resize(at + n + n / 8 + kSlack);  // room for the usual share of escapes, grown on demand
  char* d = out.data() + at;
  *d++ = '"';
  for (std::size_t i = 0; i < n;) {
    if (static_cast<std::size_t>(out.data() + out.size() - d) < kSlack) {
      const std::size_t used = static_cast<std::size_t>(d - out.data());
      out.resize(out.size() + (n - i) + kSlack);
      d = out.data() + used;
    }
    if (i + 8 <= n) {
      const std::uint64_t w = json_scan::word_at(p + i);
      if ((w & json_scan::kHighs) == 0) {
        std::memcpy(d, &w, 8);
        std::size_t kept = 0;  // bytes of w already out
        for (std::uint64_t marks = json_scan::quote_bytes(w) | json_scan::control_bytes(w); marks != 0;
             marks &= marks - 1) {
          const std::size_t k = mark_index(marks);
          d = write_escape(d + (k - kept), p[i + k]);
          kept = k + 1;
          if (kept < 8) {
            const std::uint64_t tail = w >> (8 * kept);
            std::memcpy(d, &tail, 8);
          }
        }
        d += 8 - kept;
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c >= 0x80) {
      const std::size_t len = utf8_sequence_length(s, i);
      if (len == 0) {
        // Not UTF-8: dump() itself says what becomes of it.
        out.resize(at);
        out += Json(s).dump(-1, ' ', false, handler(bad));
        return;
      }
      std::memcpy(d, p + i, len);
      d += len;
      i += len;
      continue;
    }
    if (c < 0x20 || c == '"' || c == '\\') d = write_escape(d, c);
    else *d++ = static_cast<char>(c);
    ++i;
  }
  *d++ = '"';
  out.resize(static_cast<std::size_t>(d - out.data()));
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
