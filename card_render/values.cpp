#include "card_render/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "base/text/number_scan.h"
#include "base/text/pytext.h"
#include "base/text/text_scan.h"

namespace sf9::card_render {
namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double POSITIVE_INFINITY = std::numeric_limits<double>::infinity();

void append_float(std::string& out, double d) {
  if (std::isnan(d)) {
    out += "NaN";
    return;
  }
  if (std::isinf(d)) {
    out += d > 0 ? "Infinity" : "-Infinity";
    return;
  }
  if (d == 0) {  // negative zero too: the page shows "0"
    out += '0';
    return;
  }
  if (std::trunc(d) == d && std::fabs(d) < 1e21) {
    // The exact integer the double holds (2^60 prints all its digits, not a
    // rounded form padded with zeros), as the page's String() writes it.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 0);
    out.append(buf, r.ptr);
    return;
  }
  // Fractions and huge values: shortest round-trip digits, positional from
  // 1e-4 up, exponent form with two exponent digits below. Below 1e21 every
  // double of 1e16 or more is whole, so Python's layout is exactly the one
  // wanted for what reaches this line.
  out += base::py_float_str(d);
}

void append_scalar(std::string& out, const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null:
      return;
    case JsonValue::Kind::Bool:
      out += v.as_bool() ? "true" : "false";
      return;
    case JsonValue::Kind::Int: {
      char buf[24];
      const auto r = std::to_chars(buf, buf + sizeof buf, v.as_int());
      out.append(buf, r.ptr);
      return;
    }
    case JsonValue::Kind::BigInt:
      out += v.big_digits();
      return;
    case JsonValue::Kind::Float:
      append_float(out, v.as_float());
      return;
    case JsonValue::Kind::String:
      out += v.as_string();
      return;
    case JsonValue::Kind::Object:
      out += "[object Object]";
      return;
    case JsonValue::Kind::Array:
      return;  // handled by the caller
  }
}

// "0x" + hex digits as an integer, exact below 2^1024. The prefix is checked by the caller.
JsonValue read_hex(std::string_view text) {
  std::string_view digits = text.substr(2);
  if (digits.empty()) return JsonValue::number(NOT_A_NUMBER);
  for (char c : digits)
    if (base::hex_digit_value(c) < 0) return JsonValue::number(NOT_A_NUMBER);
  // From 2^1024 up the page's Number() gives Infinity, and so does this: the
  // exact digits of a longer value would cost time growing with the square
  // of its length.
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > 256) return JsonValue::number(POSITIVE_INFINITY);
  std::uint64_t small = 0;
  bool fits = true;
  // Base 10^9 limbs, least significant first, once the value passes 64 bits.
  std::vector<std::uint32_t> limbs;
  for (char c : digits) {
    const int h = base::hex_digit_value(c);
    if (fits && small <= (std::numeric_limits<std::uint64_t>::max() >> 4)) {
      small = small * 16 + static_cast<unsigned>(h);
      continue;
    }
    if (fits) {
      fits = false;
      for (std::uint64_t s = small; s != 0; s /= 1000000000) limbs.push_back(static_cast<std::uint32_t>(s % 1000000000));
    }
    std::uint64_t carry = static_cast<unsigned>(h);
    for (auto& limb : limbs) {
      const std::uint64_t x = std::uint64_t{limb} * 16 + carry;
      limb = static_cast<std::uint32_t>(x % 1000000000);
      carry = x / 1000000000;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  if (fits && small <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return JsonValue::integer(static_cast<std::int64_t>(small));
  if (fits) return JsonValue::big_integer(std::to_string(small));
  std::string out = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    char buf[10];
    const auto r = std::to_chars(buf, buf + sizeof buf, limbs[i]);
    out.append(9 - static_cast<std::size_t>(r.ptr - buf), '0');
    out.append(buf, r.ptr);
  }
  return JsonValue::big_integer(std::move(out));
}

// A decimal literal, ASCII digits only. Anything else (units, "0b", "inf",
// "nan") is no number, and so is a literal too large for a double; one too
// small reads as zero.
JsonValue read_decimal(std::string_view text) {
  const auto decimal = base::scan_decimal(text);
  if (!decimal || decimal->range == base::Decimal::Range::Overflow) return JsonValue::number(NOT_A_NUMBER);
  return JsonValue::number(decimal->value);
}

JsonValue read_trimmed_number(std::string_view t) {
  if (t.empty()) return JsonValue::integer(0);
  if (t.find('_') != std::string_view::npos) return JsonValue::number(NOT_A_NUMBER);
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return read_hex(t);
  JsonValue decimal = read_decimal(t);
  if (!std::isnan(decimal.as_float())) return decimal;
  if (t == "Infinity" || t == "+Infinity") return JsonValue::number(POSITIVE_INFINITY);
  if (t == "-Infinity") return JsonValue::number(-POSITIVE_INFINITY);
  return decimal;
}

template <bool kQuote>
void append_escaped(std::string& out, std::string_view text) {
  if constexpr (kQuote)
    append_attr(out, text);
  else
    append_esc(out, text);
}

// Escapes String(v); a text value is escaped in place without a copy.
template <bool kQuote>
void append_escaped_value(std::string& out, const JsonValue& v) {
  if (v.is_string()) {
    append_escaped<kQuote>(out, v.as_string());
    return;
  }
  if (v.is_number() || v.is_bool() || v.is_null()) {
    append_js_str(out, v);  // number and boolean texts hold nothing to escape
    return;
  }
  append_escaped<kQuote>(out, _js_str(v));
}

}  // namespace

void append_js_str(std::string& out, const JsonValue& v) {
  if (!v.is_array()) {
    append_scalar(out, v);
    return;
  }
  // Nested lists flatten into one comma list, as String() does. An explicit
  // stack keeps any nesting depth off the call stack.
  struct Frame {
    const JsonValue::Array* items;
    std::size_t next;
  };
  std::vector<Frame> stack{{&v.as_array(), 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.items->size()) {
      stack.pop_back();
      continue;
    }
    const JsonValue& item = (*frame.items)[frame.next];
    if (frame.next > 0) out += ',';
    ++frame.next;
    if (item.is_array())
      stack.push_back({&item.as_array(), 0});  // may move `frame`; not used after this
    else
      append_scalar(out, item);
  }
}

std::string _js_str(const JsonValue& v) {
  if (v.is_string()) return v.as_string();
  std::string out;
  append_js_str(out, v);
  return out;
}

JsonValue _num_text(std::string_view text) { return read_trimmed_number(base::scan::trim(text)); }

JsonValue _num(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return JsonValue::integer(0);
    case JsonValue::Kind::Bool: return JsonValue::integer(v.as_bool() ? 1 : 0);
    case JsonValue::Kind::Int:
    case JsonValue::Kind::BigInt:
    case JsonValue::Kind::Float: return v;
    case JsonValue::Kind::String: return _num_text(v.as_string());
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object: break;
  }
  return JsonValue::number(NOT_A_NUMBER);
}

bool _truthy(const JsonValue& v) { return base::is_truthy(v, base::Truthiness::JavaScript); }

const JsonValue& _nz(const JsonValue& v) {
  static const JsonValue empty_text = JsonValue::string("");
  return v.is_null() ? empty_text : v;
}

void append_esc(std::string& out, const JsonValue& v) { append_escaped_value<false>(out, v); }
void append_attr(std::string& out, const JsonValue& v) { append_escaped_value<true>(out, v); }

std::string esc(const JsonValue& v) {
  std::string out;
  append_esc(out, v);
  return out;
}
std::string _attr(const JsonValue& v) {
  std::string out;
  append_attr(out, v);
  return out;
}

std::optional<std::string> _css_value(const JsonValue& v) {
  if (v.is_string()) return _css_value(std::string_view(v.as_string()));
  return _css_value(std::string_view(_js_str(v)));
}

const JsonValue& null_value() {
  static const JsonValue null;
  return null;
}

const JsonValue& _dict(const JsonValue& v) {
  static const JsonValue empty = JsonValue::object();
  return v.is_object() ? v : empty;
}

const JsonValue::Array& _list(const JsonValue& v) {
  static const JsonValue::Array empty;
  return v.is_array() ? v.as_array() : empty;
}

const JsonValue& _at(const JsonValue::Array& seq, std::int64_t i) {
  if (i < 0 || static_cast<std::uint64_t>(i) >= seq.size()) return null_value();
  return seq[static_cast<std::size_t>(i)];
}

const JsonValue& _at(const JsonValue& seq, std::int64_t i) { return _at(_list(seq), i); }

const JsonValue& _get(const JsonValue& map, std::string_view key) {
  const JsonValue* found = map.find(key);
  return found ? *found : null_value();
}

void append_int(std::string& out, std::int64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

}  // namespace sf9::card_render
