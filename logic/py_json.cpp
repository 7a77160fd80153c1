#include "logic/py_json.h"

#include <cstdio>

#include "base/pytext.h"
#include "base/utf8.h"

namespace sf9::logic {
namespace {

void escape_unit(std::string& out, unsigned unit) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u%04x", unit);
  out += buf;
}

void write_string(std::string& out, const std::string& text, AsciiOnly ascii) {
  out += '"';
  for (char32_t cp : base::decode_utf8(text)) {
    switch (cp) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\b': out += "\\b"; continue;
      case U'\f': out += "\\f"; continue;
      default: break;
    }
    if (cp < 0x20) {
      escape_unit(out, cp);
    } else if (ascii == AsciiOnly::Yes && cp > 0x7E) {
      if (cp > 0xFFFF) {
        const char32_t v = cp - 0x10000;
        escape_unit(out, 0xD800 + (v >> 10));
        escape_unit(out, 0xDC00 + (v & 0x3FF));
      } else {
        escape_unit(out, cp);
      }
    } else {
      base::append_utf8(out, cp);
    }
  }
  out += '"';
}

void write_value(std::string& out, const Json& value, AsciiOnly ascii) {
  switch (value.type()) {
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
    case Json::value_t::number_float: {
      const double d = value.get<double>();
      // Python writes the non-finite values with these names.
      if (d != d) out += "NaN";
      else if (d == 1.0 / 0.0) out += "Infinity";
      else if (d == -1.0 / 0.0) out += "-Infinity";
      else out += base::py_float_str(d);
      return;
    }
    case Json::value_t::string: write_string(out, value.get_ref<const std::string&>(), ascii); return;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ", ";
        first = false;
        write_value(out, item, ascii);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ", ";
        first = false;
        write_string(out, key, ascii);
        out += ": ";
        write_value(out, item, ascii);
      }
      out += '}';
      return;
    }
    default: throw std::invalid_argument("this value has no JSON text");
  }
}

}  // namespace

std::string py_json_dumps(const Json& value, AsciiOnly ascii) {
  std::string out;
  write_value(out, value, ascii);
  return out;
}

}  // namespace sf9::logic
