#include <string>
#include <string_view>

#include "register_import/xls/workbook.h"

namespace sf9::xls {
namespace {

std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// A number format shows a date when, once the parts that print literally are
// gone (quoted text, the character after \ _ or *, punctuation, [colour] and
// [$-locale] brackets), its date and time letters outweigh its digit
// placeholders. "General" and "@" (text) are never dates.
bool is_date_format(std::string_view format) {
  std::string kept;
  enum { kPlain, kQuoted, kSkipNext } state = kPlain;
  for (std::size_t i = 0; i < format.size();) {
    const std::size_t n = utf8_length(static_cast<unsigned char>(format[i]));
    const std::string_view ch = format.substr(i, n);
    i += n;
    if (state == kQuoted) {
      if (ch == "\"") state = kPlain;
      continue;
    }
    if (state == kSkipNext) {
      state = kPlain;
      continue;
    }
    if (ch == "\"") {
      state = kQuoted;
    } else if (ch == "\\" || ch == "_" || ch == "*") {
      state = kSkipNext;
    } else if (ch.size() == 1 && std::string_view("$-+/(): ").find(ch[0]) != std::string_view::npos) {
      // punctuation prints as itself
    } else {
      kept.append(ch);
    }
  }
  std::string bare;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '[') {
      const std::size_t close = kept.find(']', i + 1);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    bare += kept[i];
  }
  if (bare == "General" || bare == "GENERAL" || bare == "general" || bare == "@") return false;
  int date_weight = 0, number_weight = 0;
  for (char c : bare) {
    if (std::string_view("ymdhsYMDHS").find(c) != std::string_view::npos) date_weight += 5;
    else if (c == '0' || c == '#' || c == '?') number_weight += 5;
  }
  return date_weight > number_weight;
}

}  // namespace sf9::xls
