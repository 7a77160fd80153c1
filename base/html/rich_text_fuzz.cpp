// Whatever the input, the sanitised text holds only the kept elements, each
// closed in nesting order, rebuilt style attributes, escaped text and the
// entities the sanitiser writes itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/html/rich_text.h"

namespace {

using sf9::base::html::_RICH_STYLE;

// The reason is not printed; abort ends the run, which libFuzzer reports as a crash for this
// input.
[[noreturn]] void fail(const char* why) {
  (void)why;
  std::abort();
}

// The kept tags other than "br", which check() accepts on its own with no end tag.
bool is_kept_container(std::string_view name) {
  for (std::string_view k : {"span", "b", "strong", "i", "em", "u"})
    if (k == name) return true;
  return false;
}

bool is_style_property(std::string_view name) {
  for (std::string_view p : _RICH_STYLE)
    if (p == name) return true;
  return false;
}

// One declaration list as written: `prop: value;` joined by single blanks.
void check_style(std::string_view decls) {
  // _rich_style writes no attribute when nothing is kept, so an empty list inside ` style=""`
  // breaks the rule.
  if (decls.empty()) fail("empty style attribute");
  // Indices into _RICH_STYLE must rise strictly, so both a wrong order and a property written
  // twice fail.
  std::size_t last_index = 0;
  bool first = true;
  while (!decls.empty()) {
    // Written as "prop: value;", so the first ": " ends the property name.
    const std::size_t colon = decls.find(": ");
    const std::size_t semi = decls.find(';');
    if (colon == std::string_view::npos || semi == std::string_view::npos || colon > semi) fail("bad declaration");
    const std::string_view prop = decls.substr(0, colon);
    if (!is_style_property(prop)) fail("style property not kept");
    std::size_t index = 0;
    while (_RICH_STYLE[index] != prop) ++index;
    if (!first && index <= last_index) fail("style properties out of order");
    first = false;
    last_index = index;
    // The value lies between ": " and ";"; a value holding ";" would split here and fail on the
    // next piece.
    const std::string_view value = decls.substr(colon + 2, semi - colon - 2);
    if (value.empty()) fail("empty style value");
    for (char c : value)
      if (c == '{' || c == '}' || c == '\\' || c == '<' || c == '>' || static_cast<unsigned char>(c) < 0x20)
        fail("unsafe style value");
    decls.remove_prefix(semi + 1);
    if (!decls.empty()) {
      if (decls[0] != ' ') fail("declarations not joined by one blank");
      decls.remove_prefix(1);
    }
  }
}

// Only the entities the sanitiser writes itself may start at an "&" in the output.
void check_entity(std::string_view out, std::size_t i) {
  for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&nbsp;", "&quot;"})
    if (out.compare(i, e.size(), e) == 0) return;
  fail("bare ampersand");
}

// The output is walked left to right: text until "<", then a whole tag up to the next ">". Open
// kept elements are held on a stack, innermost last.
void check(std::string_view out) {
  std::vector<std::string_view> open;
  std::size_t i = 0;
  while (i < out.size()) {
    const char c = out[i];
    // Escaped text never holds ">", so a bare one outside a tag means markup leaked through.
    if (c == '>') fail("markup character in text");
    if (c == '&') check_entity(out, i);
    if (c != '<') {
      ++i;
      continue;
    }
    const std::size_t gt = out.find('>', i);
    if (gt == std::string_view::npos) fail("unclosed tag");
    std::string_view tag = out.substr(i + 1, gt - i - 1);
    i = gt + 1;
    if (!tag.empty() && tag[0] == '/') {
      tag.remove_prefix(1);
      // Each end tag has to close the innermost open element, which enforces nesting order.
      if (open.empty() || open.back() != tag) fail("end tag out of order");
      open.pop_back();
      continue;
    }
    // A break carries no attributes and is never pushed.
    if (tag == "br") continue;
    std::string_view name = tag.substr(0, tag.find(' '));
    if (!is_kept_container(name)) fail("tag not kept");
    if (name.size() != tag.size()) {
      // The style value holds no ">" (escaped or refused), so `gt` closed the tag.
      std::string_view attr = tag.substr(name.size());
      constexpr std::string_view STYLE_OPEN = " style=\"";
      if (attr.substr(0, STYLE_OPEN.size()) != STYLE_OPEN || attr.back() != '"') fail("attribute other than style");
      attr = attr.substr(STYLE_OPEN.size(), attr.size() - STYLE_OPEN.size() - 1);
      // "&quot;" is the only form a quote may take inside the value, or the attribute would end
      // early.
      if (attr.find('"') != std::string_view::npos) fail("quote inside style");
      // What CSS sees once the attribute's two entities are decoded.
      std::string decoded;
      // For example, `&quot;Old English&quot;` decodes to `"Old English"`, which check_style then
      // reads.
      for (std::size_t k = 0; k < attr.size(); ++k) {
        if (attr[k] != '&') {
          decoded += attr[k];
        } else if (attr.compare(k, 6, "&quot;") == 0) {
          decoded += '"';
          k += 5;
        } else if (attr.compare(k, 5, "&amp;") == 0) {
          decoded += '&';
          k += 4;
        } else {
          fail("bare ampersand in style");
        }
      }
      check_style(decoded);
    }
    open.push_back(name);
  }
  // finish() closes every open element, so one left open at the end fails.
  if (!open.empty()) fail("element left open");
}

}  // namespace

// Entry point called by libFuzzer with each generated input; any failed check aborts, and
// returning 0 accepts the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check(sf9::base::html::rich(input));
  return 0;
}
