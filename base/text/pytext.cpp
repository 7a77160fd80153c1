/*
 * Reproduces Python's text behaviour for float formatting, white space, strip, repr and
 * lower-casing. Apart from py_float_str, each function decodes the UTF-8 input into code points
 * first, so invalid bytes come out as U+FFFD. It works on the code points and encodes the result
 * again. Lower-casing outside ASCII goes to simple_lower, except for U+0130.
 */
#include "base/text/pytext.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/text/case_map.h"
#include "base/text/py_char_classes.h"
#include "base/text/utf8.h"

namespace sf9::base {

std::string py_float_str(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Shortest round-trip digits in scientific form, then laid out as Python does.
  char buf[64];
  // Without a precision, to_chars gives the shortest digits that read back to the same double,
  // such as "1.5e-05" for 1.5e-5. Those digits are kept, and the exponent alone decides the layout
  // below.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, end);
  const std::size_t e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  const int exponent = std::stoi(sci.substr(e + 1));
  bool negative = false;
  if (!mantissa.empty() && mantissa[0] == '-') {
    negative = true;
    mantissa.erase(0, 1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;

  std::string out = negative ? "-" : "";
  // Python switches to exponent form below 1e-4 and from 1e16 on: 1.5e-5 has exponent -5 and gives
  // "1.5e-05", and 1e16 gives "1e+16".
  if (exponent < -4 || exponent >= 16) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
  }
  // Small values get (minus exponent) - 1 zeros after the point: 0.0001 is digits "1" with
  // exponent -4, so "0." plus three zeros and "1".
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    return out + digits;
  }
  const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
  // A whole number is padded with zeros and gets ".0". 30.0 reads "3e+01" with int_len 2, so "3"
  // becomes "30", then "30.0". -0.0 takes the same path to "-0.0".
  if (digits.size() <= int_len) {
    digits.append(int_len - digits.size(), '0');
    return out + digits + ".0";
  }
  // Otherwise the point falls inside the digits: 123.45 is digits "12345" with int_len 3, giving
  // "123.45".
  return out + digits.substr(0, int_len) + "." + digits.substr(int_len);
}

bool is_py_space(char32_t cp) {
  if (cp < 0x80) return is_py_ascii_space(static_cast<unsigned char>(cp));
  switch (cp) {
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::string py_strip(std::string_view text) {
  // Whole code points are stripped from each end. Because the text is encoded again, an invalid
  // byte anywhere in it, not only at the ends, comes back as U+FFFD.
  const std::u32string cps = decode_utf8(text);
  std::size_t begin = 0, end = cps.size();
  while (begin < end && is_py_space(cps[begin])) ++begin;
  while (end > begin && is_py_space(cps[end - 1])) --end;
  return encode_utf8(std::u32string_view(cps).substr(begin, end - begin));
}

std::string py_repr(std::string_view text) {
  const std::u32string cps = decode_utf8(text);
  bool has_single = false, has_double = false;
  for (char32_t cp : cps) {
    has_single |= cp == '\'';
    has_double |= cp == '"';
  }
  // Double quotes are used only when the text has a single quote and no double one, so only the
  // chosen quote ever needs escaping: "it's" gets double quotes and no backslash.
  const char quote = (has_single && !has_double) ? '"' : '\'';
  std::string out(1, quote);
  for (char32_t cp : cps) {
    if (cp == static_cast<char32_t>(quote) || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (is_py_printable(cp)) {
      append_utf8(out, cp);
    } else {
      char buf[16];
      // A non-printable character takes the shortest of Python's three escape widths that holds
      // its value.
      if (cp < 0x100)
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
      else if (cp < 0x10000)
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      else
        std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(cp));
      out += buf;
    }
  }
  out += quote;
  return out;
}

std::string py_lower(std::string_view text) {
  std::u32string cps;
  for (char32_t cp : decode_utf8(text)) {
    if (cp < 0x80) {
      // ASCII capitals sit 32 below their lower case: 'A' 0x41 becomes 'a' 0x61.
      if (cp >= 'A' && cp <= 'Z') cp += 32;
    } else if (cp == 0x130) {
      // The one character whose lower case is two: "İ" gives "i" and a
      // combining dot above, so "OLDENGLİSH" is not "oldenglish".
      cps += U"i\u0307";
      continue;
    } else {
      cp = simple_lower(cp);
    }
    cps += cp;
  }
  return encode_utf8(cps);
}

}  // namespace sf9::base
