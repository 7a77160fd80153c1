#include "base/html/html_escape.h"

namespace sf9::base::html {
namespace {

template <bool kQuote>
void append_escaped(std::string& out, std::string_view text) {
  std::size_t run = 0;  // start of the pending run of characters that need nothing
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': if (kQuote) entity = "&quot;"; break;
      default: break;
    }
    if (!entity) continue;
    out.append(text.data() + run, i - run);
    out += entity;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

// CSS functions that fetch a resource or run script. A name counts with any
// prefix ("-webkit-image-set", "-moz-element", "curl"), in any ASCII letter
// case (CSS compares function names that way), and with spaces or comments
// before its "(", which no browser reads as a call but which cost a teacher
// nothing to lose. Escapes cannot spell a name: the backslash is refused.
constexpr std::string_view RESOURCE_FUNCTIONS[] = {"url",     "image-set", "image", "cross-fade",
                                                   "element", "src",       "expression"};

bool is_name_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         u >= 0x80;
}

bool names_resource_function(std::string_view name) {
  std::string lower;
  for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  for (std::string_view f : RESOURCE_FUNCTIONS)
    if (lower.size() >= f.size() && lower.compare(lower.size() - f.size(), f.size(), f) == 0) return true;
  return false;
}

bool calls_resource_function(std::string_view text) {
  std::string_view name;  // the name before the spaces and comments just read
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_name_char(c)) {
      const std::size_t start = i;
      while (i < text.size() && is_name_char(text[i])) ++i;
      name = text.substr(start, i - start);
    } else if (c == ' ') {
      ++i;
    } else if (text.substr(i, 2) == "/*") {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      if (c == '(' && !name.empty() && names_resource_function(name)) return true;
      name = {};
      ++i;
    }
  }
  return false;
}

}  // namespace

void append_esc(std::string& out, std::string_view text) { append_escaped<false>(out, text); }
void append_attr(std::string& out, std::string_view text) { append_escaped<true>(out, text); }

std::string esc(std::string_view text) {
  std::string out;
  append_esc(out, text);
  return out;
}
std::string _attr(std::string_view text) {
  std::string out;
  append_attr(out, text);
  return out;
}

std::optional<std::string> _css_value(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20) return std::nullopt;
    switch (c) {
      case ';': case '{': case '}': case '<': case '>': case '\\': return std::nullopt;
      default: break;
    }
  }
  if (calls_resource_function(text)) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

}  // namespace sf9::base::html
