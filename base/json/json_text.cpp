#include "base/json/json_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/json/json_writer.h"
#include "base/text/utf8.h"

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

}  // namespace

// A printable page holds a quote every dozen bytes or so: they are escaped
// sixteen bytes at a time where the processor can, one at a time elsewhere.
void append_dumped_string(std::string& out, const std::string& s, BadUtf8 bad) {
  constexpr std::size_t kSlack = 64;  // a block's worst: sixteen escapes and a block after them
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
#if defined(__SSE2__)
    // Sixteen at a time while two blocks are left: a block goes out whole,
    // each quote or backslash is escaped over the bytes after it, which are
    // then written again from the next byte on. A control character or a
    // multi-byte character ends the block; it is written one byte at a time.
    if (i + 32 <= n) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i quotes =
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
      const __m128i others = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));  // signed: multi-byte characters too
      const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(others));
      const unsigned end = other == 0 ? 16 : static_cast<unsigned>(std::countr_zero(other));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
      unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(quotes)) & ((1u << end) - 1);
      unsigned kept = 0;  // bytes of the block already out
      for (; marks != 0; marks &= marks - 1) {
        const unsigned k = static_cast<unsigned>(std::countr_zero(marks));
        d += k - kept;
        d[0] = '\\';
        d[1] = static_cast<char>(p[i + k]);
        d += 2;
        kept = k + 1;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + kept)));
      }
      d += end - kept;
      i += end;
      if (end == 16) continue;
    }
#endif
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

std::string json_text(const Json& value, BadUtf8 bad) {
  JsonStyle style = kDumpStyle;
  style.bad = bad;
  std::string out;
  write_json(out, value, style);
  return out;
}

}  // namespace sf9::base
