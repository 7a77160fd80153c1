/*
 * Turns lock file bytes into a LockOwner and builds the bytes this process writes. read_lock
 * bounds, checks and parses the JSON. owner_of then turns the "pid" member into an OwnerPid by its
 * JSON kind, raising LockFileError with Python int() wording for kinds it refuses. Each path ends
 * in of or from_decimal, so an id of any size is kept as canonical decimal text. shown_computer
 * cleans a host name for display.
 */
#include "doc_lock/owner_pid.h"

#include <charconv>
#include <cmath>

#include "base/json/json_value.h"
#include "base/text/number_scan.h"
#include "base/text/pytext.h"
#include "base/text/utf8.h"

namespace sf9::doc_lock {
namespace {

// Keeps at least one digit: "000" becomes "0" and "0070" becomes "70".
std::string_view without_leading_zeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// int(text) of Python with base 10.
OwnerPid parse_int_text(const std::string& text) {
  const auto whole = base::scan_py_int(text);
  // A text the scan rejects fails with Python's ValueError wording, with the text quoted by
  // py_repr.
  if (!whole) throw LockFileError("invalid literal for int() with base 10: " + base::py_repr(text));
  return OwnerPid::from_decimal(whole->negative, whole->digits);
}

OwnerPid from_float(double value) {
  if (std::isnan(value)) throw LockFileError("cannot convert float NaN to integer");
  if (std::isinf(value)) throw LockFileError("cannot convert float infinity to integer");
  // trunc cuts toward zero: -1.9 becomes -1, and -0.7 becomes -0.0, which is not below 0, so it
  // yields "0".
  const double whole = std::trunc(value);
  // A double's integral value printed in full, as Python's int() gives it.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(whole), std::chars_format::fixed, 0);
  return OwnerPid::from_decimal(whole < 0, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

const char* type_name(const base::JsonValue& v) {
  switch (v.kind()) {
    case base::JsonValue::Kind::Null: return "NoneType";
    case base::JsonValue::Kind::Array: return "list";
    case base::JsonValue::Kind::Object: return "dict";
    default: return "value";
  }
}

// The owner's id from the member "pid" (none: 0).
OwnerPid owner_of(const base::JsonValue* pid) {
  // A missing member counts as id 0, which _pid_alive answers as not running rather than as an
  // error.
  if (pid == nullptr) return OwnerPid::of(0);
  switch (pid->kind()) {
    case base::JsonValue::Kind::Int: return OwnerPid::of(pid->as_int());
    case base::JsonValue::Kind::BigInt: {
      const std::string& d = pid->big_digits();
      // The sign is split off so from_decimal can drop leading zeros and turn "-0" into "0".
      const bool negative = !d.empty() && d.front() == '-';
      return OwnerPid::from_decimal(negative, std::string_view(d).substr(negative ? 1 : 0));
    }
    // true and false count as 1 and 0, as int() takes them.
    case base::JsonValue::Kind::Bool: return OwnerPid::of(pid->as_bool() ? 1 : 0);
    case base::JsonValue::Kind::Float: return from_float(pid->as_float());
    case base::JsonValue::Kind::String: return parse_int_text(pid->as_string());
    default:
      throw LockFileError(std::string("int() argument must be a string, a bytes-like object or a real number, not '") +
                          type_name(*pid) + "'");
  }
}

}  // namespace

// to_string already gives the canonical form: 0 gives "0" and -5 gives "-5".
OwnerPid OwnerPid::of(std::int64_t value) { return OwnerPid(std::to_string(value)); }

OwnerPid OwnerPid::from_decimal(bool negative, std::string_view digits) {
  const std::string_view d = without_leading_zeros(digits);
  // Zero of either sign becomes "0", so positive() and operator== treat -0 and 0 as one id.
  if (d == "0") return OwnerPid("0");
  return OwnerPid((negative ? "-" : "") + std::string(d));
}

std::optional<std::int64_t> OwnerPid::value() const {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(decimal_.data(), decimal_.data() + decimal_.size(), v);
  // Fails when the text does not fit int64 or is not wholly consumed; "99999999999999999999999"
  // gives nothing.
  if (ec != std::errc() || end != decimal_.data() + decimal_.size()) return std::nullopt;
  return v;
}

LockOwner read_lock(std::string_view bytes) {
  // The size is checked first, so an oversized file is never scanned or parsed.
  if (bytes.size() > kLockFileBound)
    throw LockFileError("the lock file is larger than " + std::to_string(kLockFileBound) + " bytes");
  if (!base::is_valid_utf8(bytes)) throw LockFileError("the lock file is not valid UTF-8");
  // The JSON reader would skip a byte-order mark; a lock file never has one.
  if (bytes.substr(0, 3) == "\xef\xbb\xbf") throw LockFileError("Unexpected UTF-8 BOM (decode using utf-8-sig)");
  auto parsed = base::parse_json(bytes);
  if (!parsed) throw LockFileError(parsed.error());
  const base::JsonValue& root = parsed.value();
  if (!root.is_object()) throw LockFileError("the lock file does not hold a JSON object");
  LockOwner owner{owner_of(root.find("pid")), std::nullopt};
  // Earlier versions neither write nor read "host"; anything but a name is left aside as they leave it.
  const base::JsonValue* host = root.find("host");
  if (host != nullptr && host->is_string() && !host->as_string().empty()) owner.host = host->as_string();
  return owner;
}

std::string lock_content(std::int64_t pid, const std::optional<std::string>& host) {
  // The layout of the JSON writer's defaults: ", " between members, ": " after a key.
  std::string out = "{\"pid\": " + std::to_string(pid);
  if (host) {
    out += ", \"host\": ";
    base::append_json_string(out, *host, base::JsonAscii::Escape);
  }
  return out + "}";
}

std::string shown_computer(const std::string& host) {
  std::string shown;
  for (const char32_t c : base::decode_utf8(host)) {
    // Drops C0 controls, DEL, the C1 range and U+2028 and U+2029, so a name cannot break or
    // control a shown line.
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x2028 && c <= 0x2029)) continue;
    base::append_utf8(shown, c);
  }
  // The limit applies to the cleaned text, after the controls are gone.
  return base::shortened_to(shown, 64);
}

}  // namespace sf9::doc_lock
