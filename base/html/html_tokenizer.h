#pragma once
// A small HTML tokenizer for rich text (the formatted fields of a card). It
// reports tags and text in source order and repairs nothing: no element is
// opened or closed that the source does not write, which is what the
// sanitiser wants (the tokenizers of libxml2 and gumbo rebuild the tree
// first).
//
// What it reports:
// - start tags and self-closing start tags ("/>"): the name in lower case and
//   the attributes in source order, names in lower case, values with their
//   character references decoded, no value for a bare attribute, repeated
//   attributes all kept;
// - end tags: the name in lower case;
// - text: character references decoded, possibly in several pieces. The
//   content of "script" and "style" elements is text as written, up to their
//   end tag (or the end of the input).
// Comments, declarations, processing instructions and marked sections
// (CDATA) are consumed and not reported. Markup that does not complete (a
// tag cut off at the end, an unclosed comment) is reported as text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf9::base::html {

struct HtmlAttribute {
  std::string name;
  std::optional<std::string> value;  // nullopt: written without "="
};

class HtmlTokenHandler {
 public:
  virtual ~HtmlTokenHandler() = default;
  virtual void start_tag(std::string_view name, const std::vector<HtmlAttribute>& attrs) = 0;
  virtual void start_end_tag(std::string_view name, const std::vector<HtmlAttribute>& attrs) = 0;
  virtual void end_tag(std::string_view name) = 0;
  virtual void text(std::string_view text) = 0;
};

// Tokenizes the whole input (UTF-8; a byte that is not valid UTF-8 counts as
// one character that is neither a letter nor white space) and reports it to
// `handler`.
void tokenize_html(std::string_view input, HtmlTokenHandler& handler);

// Appends `text` with its character references decoded as HTML5 decodes
// them in text: named references with or without ";" (the longest known name
// wins for the legacy names written without it), decimal and hexadecimal
// references with or without ";". Out-of-range and surrogate numbers become
// U+FFFD, 0x80-0x9F take their Windows-1252 meaning, and other numbers that
// name control characters or non-characters are dropped.
void decode_char_refs(std::string_view text, std::string& out);

// The UTF-8 value of a named reference ("amp;", "amp", "NotEqualTilde;"), or
// nullopt when HTML5 has no such name.
std::optional<std::string_view> named_char_ref(std::string_view name);

}  // namespace sf9::base::html
