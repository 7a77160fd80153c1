#pragma once
// Rich text is HTML that a teacher formatted in the page (the masthead lines,
// fill-ins and comments of a card). rich() keeps bold, italic, underline,
// spans, line breaks and six font properties, prints every other tag's text
// as text, escapes all text, and always closes what it opens, in nesting
// order.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"
#include "base/html/html_tokenizer.h"

namespace sf9::base::html {

// Elements written (membership only; "br" is written without content).
inline constexpr std::array<std::string_view, 7> _RICH_TAGS = {"span", "b", "strong", "i", "em", "u", "br"};
// Void elements: never opened; of them only "br" is written.
inline constexpr std::array<std::string_view, 13> _VOID = {"area",  "base",  "br",   "col",  "embed",
                                                           "hr",    "img",   "input", "link", "meta",
                                                           "source", "track", "wbr"};
// Style properties kept, in the order they are written.
inline constexpr std::array<std::string_view, 6> _RICH_STYLE = {"font-family", "font-size",  "color",
                                                                "font-weight", "font-style", "text-decoration"};

// The sanitised HTML of a text. A text without "<" is only escaped (its
// character references stay visible); one with "<" is tokenized, so
// references are decoded and then escaped again.
SF9_EXPORT std::string rich(std::string_view text);
SF9_EXPORT void append_rich(std::string& out, std::string_view text);

// The rebuilt style attribute of a kept start tag: "" or ` style="..."`.
std::string _rich_style(const std::vector<HtmlAttribute>& attrs);

}  // namespace sf9::base::html
