#include "logic/py_json.h"

#include "base/json_value.h"
#include "base/pytext.h"

namespace sf9::logic {
namespace {

void write_string(std::string& out, const std::string& text, AsciiOnly ascii) {
  base::append_json_string(out, text, ascii == AsciiOnly::Yes ? base::JsonAscii::Escape : base::JsonAscii::Keep);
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
