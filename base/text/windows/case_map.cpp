#include "base/text/case_map.h"

#include <windows.h>

#include <cstddef>

namespace sf9::base {
namespace {

// The invariant locale's table: the same answer on every teacher's machine,
// whatever language Windows runs in (no Turkish dotless i).
char32_t mapped(char32_t cp, DWORD how) {
  wchar_t in[2], out[4];
  int n = 1;
  if (cp >= 0x10000) {
    in[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
    in[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    n = 2;
  } else {
    in[0] = static_cast<wchar_t>(cp);
  }
  const int got = ::LCMapStringEx(LOCALE_NAME_INVARIANT, how, in, n, out, 4, nullptr, nullptr, 0);
  if (got == 1 && (out[0] < 0xD800 || out[0] > 0xDFFF)) return out[0];
  if (got == 2 && out[0] >= 0xD800 && out[0] <= 0xDBFF && out[1] >= 0xDC00 && out[1] <= 0xDFFF)
    return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) + (out[1] - 0xDC00);
  return cp;
}

// Unicode's mappings that Windows' table leaves out: the ones that lead from a
// compatibility letter to a letter of another block (dotless i to I, the
// Kelvin sign to k).
struct Pair {
  char32_t from, to;
};
constexpr Pair kUpperExtra[] = {{0x0131, 0x0049}, {0x017F, 0x0053}, {0x1E9B, 0x1E60}};
constexpr Pair kLowerExtra[] = {{0x2126, 0x03C9}, {0x212A, 0x006B}, {0x212B, 0x00E5}};

template <std::size_t N>
char32_t with_extra(const Pair (&extra)[N], char32_t cp, DWORD how) {
  for (const Pair& p : extra)
    if (p.from == cp) return p.to;
  return mapped(cp, how);
}

}  // namespace

char32_t simple_upper(char32_t cp) { return with_extra(kUpperExtra, cp, LCMAP_UPPERCASE); }
char32_t simple_lower(char32_t cp) { return with_extra(kLowerExtra, cp, LCMAP_LOWERCASE); }

}  // namespace sf9::base
