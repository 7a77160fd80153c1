/*
 * Turns any value the page sends into a file name with no extension. Non-text values are first
 * given a text form in the manner of Python's str(), with texts inside lists and maps quoted as
 * repr() would quote them. The text then loses every character outside letters, numbers, space,
 * ".", "_" and "-", is trimmed of spaces and points at both ends, loses known extensions and is
 * capped in length. An empty result gives the fallback, which is returned unchanged.
 */
#include "logic/file_names.h"

#include <array>

#include "base/text/pytext.h"
#include "base/text/utf8.h"
#include "config/config.h"
#include "logic/json.h"
#include "base/text/py_regex.h"

namespace sf9::logic {
namespace {

// Counted in decoded code points, not in UTF-8 bytes.
constexpr std::size_t MAX_NAME_CHARS = 120;

// Anything that is neither a letter nor a number of any script, nor one of the
// four kept punctuation characters. Path separators, colons and the other
// characters Windows refuses in names all fall in here.
const base::Regex& dropped_characters() {
  static const base::Regex re(R"([^\p{L}\p{N} ._-]+)");
  return re;
}

std::u32string strip_spaces_and_points(std::u32string text) {
  std::size_t begin = 0, end = text.size();
  auto trimmed = [](char32_t c) { return c == U' ' || c == U'.'; };
  while (begin < end && trimmed(text[begin])) ++begin;
  while (end > begin && trimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string clean_name_text(std::string_view name, std::string_view fallback) {
  // The regex drops characters from the UTF-8 text first; only the kept text is decoded, so the
  // trimming and the cap work on whole characters.
  std::u32string text = base::decode_utf8(dropped_characters().replace_all(name, ""));
  text = strip_spaces_and_points(std::move(text));

  // Each extension is tried once, in this order: "x.json.psf9" loses ".psf9" and then ".json",
  // giving "x", while "x.psf9.json" loses only ".json", giving "x.psf9".
  const std::array<std::string, 3> extensions = {config::FILE_EXT, config::LEGACY_FILE_EXT, ".json"};
  for (const std::string& ext : extensions) {
    // Only the comparison is in lower case, so "Grade 7.PSF9" is cut but keeps its own letter case
    // in "Grade 7".
    if (!ends_with(base::py_lower(base::encode_utf8(text)), ext)) continue;
    // The extensions are ASCII, so they span as many characters as bytes.
    text.resize(text.size() - ext.size());
    // Trims again after the cut, so "Rizal .psf9" gives "Rizal" and not "Rizal ".
    text = strip_spaces_and_points(std::move(text));
  }
  // The cap comes after every trim, so a cut name can end in a space or a point.
  if (text.size() > MAX_NAME_CHARS) text.resize(MAX_NAME_CHARS);
  if (text.empty()) return std::string(fallback);
  return base::encode_utf8(text);
}

namespace {

// Quotes texts nested inside lists and maps; any other value gets its text form.
void append_repr(std::string& out, const Json& value) {
  if (value.is_string()) {
    out += base::py_repr(value.get_ref<const std::string&>());
    return;
  }
  out += value_text(value);
}

}  // namespace

// A text at the top is returned bare, but texts inside containers are quoted: ["a", 1] gives
// "['a', 1]".
std::string value_text(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "None";
    case Json::value_t::boolean: return value.get<bool>() ? "True" : "False";
    case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float: return base::py_float_str(value.get<double>());
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::array: {
      std::string out = "[";
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ", ";
        first = false;
        append_repr(out, item);
      }
      return out + "]";
    }
    case Json::value_t::object: {
      std::string out = "{";
      bool first = true;
      // Map keys are always quoted, so {"k": 1} gives "{'k': 1}".
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ", ";
        first = false;
        out += base::py_repr(key);
        out += ": ";
        append_repr(out, item);
      }
      return out + "}";
    }
    // Any type that no case above handles gives an empty text.
    default: return "";
  }
}

std::string _clean_file_name(const Json& name, std::string_view fallback) {
  // Null, false, zero, "" and empty lists or maps give the fallback directly, without cleaning.
  if (!is_truthy(name)) return std::string(fallback);
  // A list such as ["a", 1] becomes "['a', 1]" and then "a 1", because the brackets, quotes and
  // comma are dropped while the space stays.
  return clean_name_text(value_text(name), fallback);
}

std::string value_repr(const Json& value) {
  std::string out;
  append_repr(out, value);
  return out;
}

}  // namespace sf9::logic
