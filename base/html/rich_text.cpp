#include "base/html/rich_text.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "base/html/html_escape.h"
#include "base/text/keyed_hash.h"
#include "base/text/text_scan.h"

namespace sf9::base::html {
namespace {

template <std::size_t N>
bool is_one_of(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool ends_with_important(std::string_view value) {
  constexpr std::string_view IMPORTANT = "!important";
  if (value.size() < IMPORTANT.size()) return false;
  const std::string_view tail = value.substr(value.size() - IMPORTANT.size());
  for (std::size_t k = 0; k < tail.size(); ++k)
    if (scan::ascii_lower(tail[k]) != IMPORTANT[k]) return false;
  return true;
}

// Text between tags: escaped, and the no-break space written as "&nbsp;" so
// that it survives the page's editing as what the teacher typed.
void append_rich_data(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    std::size_t len = 1;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '\xC2':
        if (i + 1 < text.size() && text[i + 1] == '\xA0') entity = "&nbsp;", len = 2;
        break;
      default: break;
    }
    if (!entity) continue;
    out.append(text.data() + run, i - run);
    out += entity;
    run = i + len;
    i += len - 1;
  }
  out.append(text.data() + run, text.size() - run);
}

// One parse: what is written goes straight to `out`; `stack_` holds the open
// elements, innermost last, with whether each was written.
class RichParser final : public HtmlTokenHandler {
 public:
  explicit RichParser(std::string& out) : out_(out) {}

  void start_tag(std::string_view name, const std::vector<HtmlAttribute>& attrs) override {
    if (is_one_of(_VOID, name)) {
      if (name == "br") out_ += "<br>";
      return;
    }
    const bool kept = is_one_of(_RICH_TAGS, name);
    stack_.push_back({std::string(name), kept});
    ++open_[stack_.back().name];
    if (!kept) return;
    out_ += '<';
    out_ += name;
    out_ += _rich_style(attrs);
    out_ += '>';
  }

  // "/>" implies no end tag: a self-closing span stays open until closed.
  void start_end_tag(std::string_view name, const std::vector<HtmlAttribute>& attrs) override {
    start_tag(name, attrs);
  }

  void end_tag(std::string_view name) override {
    // Most end tags of hostile or pasted markup close nothing; counting the
    // open elements by name answers those without walking a deep stack.
    const auto open = open_.find(std::string(name));
    if (open == open_.end() || open->second == 0) return;
    const auto it = std::find_if(stack_.rbegin(), stack_.rend(), [&](const Open& e) { return e.name == name; });
    if (it == stack_.rend()) return;  // stray end tags, and those of void elements
    close_down_to(static_cast<std::size_t>(stack_.rend() - it) - 1);
  }

  void text(std::string_view text) override { append_rich_data(out_, text); }

  void finish() { close_down_to(0); }

 private:
  struct Open {
    std::string name;
    bool kept;
  };

  // Closes the entries from the innermost down to `depth`, writing the end
  // tags of the written ones.
  void close_down_to(std::size_t depth) {
    while (stack_.size() > depth) {
      if (stack_.back().kept) {
        out_ += "</";
        out_ += stack_.back().name;
        out_ += '>';
      }
      --open_[stack_.back().name];
      stack_.pop_back();
    }
  }

  std::string& out_;
  std::vector<Open> stack_;
  std::unordered_map<std::string, std::size_t, KeyedHash> open_;  // entries of stack_ by name; names are the markup's
};

}  // namespace

std::string _rich_style(const std::vector<HtmlAttribute>& attrs) {
  const std::string* style = nullptr;
  for (const auto& a : attrs)
    if (a.name == "style" && a.value && !a.value->empty()) style = &*a.value;
  if (!style) return {};

  // A later declaration of a property replaces an earlier one.
  std::array<std::optional<std::string_view>, _RICH_STYLE.size()> recorded;
  std::string_view rest = *style;
  std::string property;
  while (true) {
    const std::size_t semi = rest.find(';');
    const std::string_view piece = rest.substr(0, semi);
    const std::size_t colon = piece.find(':');
    if (colon != std::string_view::npos) {
      property.clear();
      for (char c : scan::trim(piece.substr(0, colon))) property += scan::ascii_lower(c);
      std::string_view value = scan::trim(piece.substr(colon + 1));
      if (ends_with_important(value)) value = scan::trim(value.substr(0, value.size() - 10));
      const auto it = std::find(_RICH_STYLE.begin(), _RICH_STYLE.end(), property);
      if (it != _RICH_STYLE.end() && !value.empty()) recorded[static_cast<std::size_t>(it - _RICH_STYLE.begin())] = value;
    }
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }

  std::string out;
  for (std::size_t k = 0; k < _RICH_STYLE.size(); ++k) {
    if (!recorded[k]) continue;
    const auto admitted = _css_value(*recorded[k]);
    if (!admitted) continue;
    out += out.empty() ? " style=\"" : " ";
    out += _RICH_STYLE[k];
    out += ": ";
    out += *admitted;
    out += ';';
  }
  if (!out.empty()) out += '"';
  return out;
}

void append_rich(std::string& out, std::string_view text) {
  if (text.find('<') == std::string_view::npos) {
    append_esc(out, text);
    return;
  }
  RichParser parser(out);
  tokenize_html(text, parser);
  parser.finish();
}

std::string rich(std::string_view text) {
  std::string out;
  append_rich(out, text);
  return out;
}

}  // namespace sf9::base::html
