#include "base/text/case_map.h"

#include <locale.h>
#include <wctype.h>

namespace sf9::base {
namespace {

// C.UTF-8 is built into glibc and carries the full Unicode case table,
// whatever locale the window toolkit has set for the process.
locale_t utf8_locale() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return utf8;
}

}  // namespace

char32_t simple_upper(char32_t cp) {
  const locale_t utf8 = utf8_locale();
  return utf8 ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8)) : cp;
}

char32_t simple_lower(char32_t cp) {
  const locale_t utf8 = utf8_locale();
  return utf8 ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), utf8)) : cp;
}

}  // namespace sf9::base
